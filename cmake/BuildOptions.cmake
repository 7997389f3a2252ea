# The build's options: build type, ccache, sanitizers and fuzzing instrumentation.

if (NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set (CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif ()

find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM)
    set (CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif ()

option (QUAVENTA_BUILD_TESTS "Build the tests, tools and benchmarks" ON)
option (QUAVENTA_BUILD_TOOLS "Build the command-line tools (the render tool)" ON)
option (QUAVENTA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option (QUAVENTA_SANITIZE_THREAD "Build the plug-in and the concurrency tests with ThreadSanitizer (clang)" OFF)
option (QUAVENTA_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)
set (QUAVENTA_FUZZ_RUNS 50000 CACHE STRING "Inputs each fuzz target tries when run as a test")
set (QUAVENTA_FUZZ_SEED 1 CACHE STRING "libFuzzer seed of the fuzz tests, so that a run can be repeated; 0 draws a new one")

if (QUAVENTA_SANITIZE)
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
endif ()

if (QUAVENTA_SANITIZE_THREAD)
    if (QUAVENTA_SANITIZE OR QUAVENTA_BUILD_FUZZERS)
        message (FATAL_ERROR "ThreadSanitizer cannot be combined with the other sanitizers or the fuzzers")
    endif ()
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
endif ()

set (QUAVENTA_INSTRUMENTED OFF)
if (QUAVENTA_SANITIZE OR QUAVENTA_SANITIZE_THREAD OR QUAVENTA_BUILD_FUZZERS)
    set (QUAVENTA_INSTRUMENTED ON)
endif ()

if (QUAVENTA_BUILD_FUZZERS)
    if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message (FATAL_ERROR "The fuzz targets need clang: configure with CMAKE_CXX_COMPILER=clang++")
    endif ()
    add_compile_options (-fsanitize=fuzzer-no-link)
endif ()
