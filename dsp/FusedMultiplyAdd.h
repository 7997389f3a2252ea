#pragma once

/** A second build of a hot loop for processors with fused multiply-add (x86-64 since about 2013),
    chosen at run time. The loop's body is force-inlined into both entry points, so everything it
    calls is compiled for the entry point's instruction set, while every function that stays out of
    line keeps the portable build. */
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    #define QUAVENTA_HAS_FMA_BUILD 1
    #define QUAVENTA_TARGET_FMA __attribute__ ((target ("fma")))
#else
    #define QUAVENTA_HAS_FMA_BUILD 0
    #define QUAVENTA_TARGET_FMA
#endif

#if defined(__GNUC__) || defined(__clang__)
    #define QUAVENTA_ALWAYS_INLINE inline __attribute__ ((always_inline))
#elif defined(_MSC_VER)
    #define QUAVENTA_ALWAYS_INLINE __forceinline
#else
    #define QUAVENTA_ALWAYS_INLINE inline
#endif

namespace quaventa
{
/** True when this processor and its operating system run the fused multiply-add build. */
inline bool processorHasFusedMultiplyAdd() noexcept
{
#if QUAVENTA_HAS_FMA_BUILD
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}
} // namespace quaventa
