#!/usr/bin/env bash
# Sets up the machine, builds Quaventa.vst3 and the render tool, installs the plug-in into the
# user's VST3 folder, and renders a short demo through it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVENTA_BUILD_TOOLS=ON
cmake --build "$build" --target Quaventa_VST3 quaventa-render --parallel "$jobs"

destination="$HOME/.vst3"
mkdir -p "$destination"
rm -rf "$destination/Quaventa.vst3"
cp -R "$build/Quaventa_artefacts/Release/VST3/Quaventa.vst3" "$destination/"
echo "Installed Quaventa.vst3 to $destination/Quaventa.vst3"
echo "The render tool is $build/tools/render/quaventa-render (see README.md)"

bash "$root/scripts/demo.sh" "$destination/Quaventa.vst3"
