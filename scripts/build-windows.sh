#!/usr/bin/env bash
# Cross-builds Quaventa.vst3 for Windows x64 with Debian's MinGW-w64, stripped, into its own build
# folder (build-windows/ unless QUAVENTA_WINDOWS_BUILD_DIR says otherwise).
# Usage: scripts/build-windows.sh [--with-tests]
#   --with-tests  also builds the tests that run the module under Wine (scripts/test-windows.sh)
# Prints the bundle's path: <build folder>/Quaventa_artefacts/Release/VST3/Quaventa.vst3
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="$(nproc)"

targets=(Quaventa_VST3)
case "${1:-}" in
    "") ;;
    --with-tests) targets+=(quaventa_windows_tests) ;;
    *) echo "usage: $0 [--with-tests]" >&2; exit 2 ;;
esac

bash "$root/scripts/setup.sh" windows

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQUAVENTA_BUILD_TESTS=ON
cmake --build "$build" --target "${targets[@]}" --parallel "$jobs"

echo "Windows module: $build/Quaventa_artefacts/Release/VST3/Quaventa.vst3"
