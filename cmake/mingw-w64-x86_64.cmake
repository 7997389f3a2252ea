# Cross-builds for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The posix-thread flavour of the compilers is required: JUCE uses std::thread and std::mutex,
# which the win32-thread flavour of gcc 12 lacks.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (QUAVENTA_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${QUAVENTA_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${QUAVENTA_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER ${QUAVENTA_MINGW_TRIPLE}-windres)
# The gcc wrappers of ar and ranlib understand the objects of -flto builds as well.
set (CMAKE_AR ${QUAVENTA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set (CMAKE_RANLIB ${QUAVENTA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")
set (CMAKE_STRIP ${QUAVENTA_MINGW_TRIPLE}-strip CACHE FILEPATH "Strip")

# Headers and libraries come from the MinGW sysroot only. Programs (juceaide, patch) run on the
# build machine. CMake packages are searched in both roots: JUCE's is a build-machine package.
set (CMAKE_FIND_ROOT_PATH /usr/${QUAVENTA_MINGW_TRIPLE})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

