#!/usr/bin/env bash
# Sets up the machine and builds the release plug-ins (VST3, LV2, standalone) and the render tool
# into build/ (QUAVENTA_BUILD_DIR). Used by install.sh and package.sh.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVENTA_BUILD_TOOLS=ON
cmake --build "$build" --target Quaventa_VST3 Quaventa_LV2 Quaventa_Standalone quaventa-render --parallel "$(nproc)"
