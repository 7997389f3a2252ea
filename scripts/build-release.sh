#!/usr/bin/env bash
# Sets up the machine and builds the release plug-ins (VST3, LV2, standalone) and the render tool
# into build/ (QUAVENTA_BUILD_DIR). Used by install.sh and package.sh. Prints its steps; the
# packages' and the compiler's output go to build/build-release.log, shown in part if a step fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
log="$build/build-release.log"
mkdir -p "$build"
: >"$log"

step() {
    local what="$1"
    shift
    echo "==> $what"
    if ! "$@" >>"$log" 2>&1; then
        echo "FAILED: $what. The end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

step "Installing the packages the build needs" bash "$root/scripts/setup.sh"
step "Configuring the release build in $build" \
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVENTA_BUILD_TOOLS=ON
step "Building the VST3, the LV2, the standalone program and the render tool (minutes the first time)" \
    cmake --build "$build" --target Quaventa_VST3 Quaventa_LV2 Quaventa_Standalone quaventa-render --parallel "$(nproc)"
echo "    Built; the full output is in $log"
