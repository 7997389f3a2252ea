#!/usr/bin/env bash
# Sets up the machine, builds Quaventa.vst3 and the render tool, installs the plug-in into the
# user's VST3 folder, and renders a short demo through it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"

bash "$root/scripts/build-release.sh"

artefacts="$build/Quaventa_artefacts/Release"

# Replaces a bundle or program in a user folder with the freshly built one.
install_copy() {
    local source="$1" folder="$2"
    mkdir -p "$folder"
    rm -rf "$folder/$(basename "$source")"
    cp -R "$source" "$folder/"
    echo "Installed $(basename "$source") to $folder/$(basename "$source")"
}

destination="$HOME/.vst3"
install_copy "$artefacts/VST3/Quaventa.vst3" "$destination"
install_copy "$artefacts/LV2/Quaventa.lv2" "$HOME/.lv2"
install_copy "$artefacts/Standalone/Quaventa" "$HOME/.local/bin"
echo "The render tool is $build/tools/render/quaventa-render (see README.md)"

bash "$root/scripts/demo.sh" "$destination/Quaventa.vst3"
