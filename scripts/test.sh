#!/usr/bin/env bash
# Sets up the machine, builds the plug-in with its tests and tools, and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVENTA_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

# The editor tests need a display; a virtual one serves on headless machines.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
