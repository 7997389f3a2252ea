# What the build takes from the system: the patched copy of Debian's JUCE, pkg-config and xsimd.

# Debian's JUCE with the fixes in patches/juce/ applied to a copy in the build tree.
include (cmake/PatchedJuce.cmake)
find_package (PkgConfig REQUIRED)

# ---- Vector maths ------------------------------------------------------------------------------

# xsimd (Debian's libxsimd-dev, header-only) supplies the vector exp and the lanes of the engine's
# inner loops. Only its own headers are put on the include path, so that a cross build does not
# see the build machine's other headers.
find_path (QUAVENTA_XSIMD_INCLUDE_DIR xsimd/xsimd.hpp NO_CMAKE_FIND_ROOT_PATH)
if (NOT QUAVENTA_XSIMD_INCLUDE_DIR)
    message (FATAL_ERROR "xsimd not found: run scripts/setup.sh")
endif ()
file (COPY "${QUAVENTA_XSIMD_INCLUDE_DIR}/xsimd" DESTINATION "${CMAKE_CURRENT_BINARY_DIR}/xsimd-include")
add_library (quaventa_xsimd INTERFACE)
target_include_directories (quaventa_xsimd SYSTEM INTERFACE "${CMAKE_CURRENT_BINARY_DIR}/xsimd-include")

# ---- JUCE's own warnings ------------------------------------------------------------------------

# JUCE's module sources compile without their warnings in the release and Windows builds: they
# are not ours to fix, and they would hide ours. (The instrumented builds, which only the tests
# use, keep them.) Each directory that builds targets compiling JUCE calls this for one of them.
file (GLOB QUAVENTA_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")

function (quaventa_quiet_juce_sources target)
    if (NOT QUAVENTA_INSTRUMENTED)
        set_property (SOURCE ${QUAVENTA_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -w)
    endif ()
endfunction ()
