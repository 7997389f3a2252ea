#include "AllocationCounter.h"

// Every way to reach the heap is counted, not only operator new: JUCE's HeapBlock (AudioBuffer,
// MidiBuffer, Array) goes straight to malloc and realloc, and a plug-in module loaded into this
// process allocates through the same functions. Under AddressSanitizer the sanitizer owns the
// allocator and reports every allocation to a hook; otherwise this executable provides the C
// allocation functions itself, which takes precedence over the C library for the whole process,
// including the libraries and modules it loads, and forwards them to the C library's allocator.

#if defined(__SANITIZE_ADDRESS__)
    #define QUAVENTA_COUNTS_THROUGH_SANITIZER 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define QUAVENTA_COUNTS_THROUGH_SANITIZER 1
    #endif
#endif

#if QUAVENTA_COUNTS_THROUGH_SANITIZER
    #include <sanitizer/allocator_interface.h>
#else
    #include <cerrno>
#endif

namespace
{
thread_local std::size_t allocations = 0;
thread_local int openScopes = 0;

void noteAllocation() noexcept
{
    if (openScopes > 0)
        ++allocations;
}
} // namespace

AllocationCounter::AllocationCounter()
    : startCount (allocations)
{
    ++openScopes;
}

AllocationCounter::~AllocationCounter() { --openScopes; }

std::size_t AllocationCounter::getCount() const noexcept { return allocations - startCount; }

#if QUAVENTA_COUNTS_THROUGH_SANITIZER

namespace
{
void onMalloc (const volatile void*, std::size_t) { noteAllocation(); }
void onFree (const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#else

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        noteAllocation();

        if (auto* pointer = __libc_memalign (alignment, size))
        {
            *result = pointer;
            return 0;
        }

        return ENOMEM;
    }

    void free (void* pointer) noexcept { __libc_free (pointer); }
}

#endif
