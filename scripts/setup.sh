#!/usr/bin/env bash
# Installs every system package the build, the tests and the tools need.
# Usage: scripts/setup.sh [windows]
#   windows: also the MinGW-w64 cross compilers, MinGW zlib and Wine, for the Windows build
#            (scripts/build-windows.sh) and its tests under Wine (scripts/test-windows.sh).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git patch
    juce-modules-source
    libxcursor-dev libxcomposite-dev libxinerama-dev libxrandr-dev libxext-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev
    libflac-dev libvorbis-dev libogg-dev
    fonts-roboto-unhinted
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libxsimd-dev
    xvfb xauth libx11-dev libxtst-dev
    clang libclang-rt-14-dev clang-format
    sox
    ardour sordi lv2-dev lilv-utils lv2file
    libjack-jackd2-dev jackd2
    libebur128-dev
)

if [ "${1:-}" = "windows" ]; then
    packages+=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        mingw-w64-x86-64-dev libz-mingw-w64-dev
        wine wine64
    )
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
