#!/usr/bin/env bash
# Builds the release artefacts for users into dist/:
#   Quaventa-<version>-windows-x64.zip   Quaventa.vst3 for Windows x64 and INSTALL.txt
#   Quaventa-<version>-linux-x64.tar.gz  VST3, LV2, the standalone program, the render tool, INSTALL.txt
# The Linux build uses build/ (QUAVENTA_BUILD_DIR), the Windows build build-windows/
# (QUAVENTA_WINDOWS_BUILD_DIR); the install texts come from docs/install-*.txt.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
windows_build="${QUAVENTA_WINDOWS_BUILD_DIR:-$root/build-windows}"
dist="${QUAVENTA_DIST_DIR:-$root/dist}"
version="$(sed -n 's/^project (Quaventa VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

bash "$root/scripts/build-release.sh"
bash "$root/scripts/build-windows.sh"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$dist"

# The install text with the version filled in; Windows' editors expect CR LF line ends.
install_text() {
    sed "s/@VERSION@/$version/g" "$root/docs/install-$1.txt"
}

windows="Quaventa-$version-windows-x64"
mkdir -p "$stage/$windows"
cp -R "$windows_build/Quaventa_artefacts/Release/VST3/Quaventa.vst3" "$stage/$windows/"
install_text windows | sed 's/$/\r/' > "$stage/$windows/INSTALL.txt"
rm -f "$dist/$windows.zip"
(cd "$stage" && cmake -E tar cf "$dist/$windows.zip" --format=zip "$windows")

linux="Quaventa-$version-linux-x64"
artefacts="$build/Quaventa_artefacts/Release"
mkdir -p "$stage/$linux"
cp -R "$artefacts/VST3/Quaventa.vst3" "$artefacts/LV2/Quaventa.lv2" "$artefacts/Standalone/Quaventa" \
    "$build/tools/render/quaventa-render" "$stage/$linux/"
strip --strip-unneeded "$stage/$linux/Quaventa" "$stage/$linux/quaventa-render"
find "$stage/$linux" -name '*.so' -exec strip --strip-unneeded {} +
install_text linux > "$stage/$linux/INSTALL.txt"
tar -C "$stage" --owner=0 --group=0 --sort=name -czf "$dist/$linux.tar.gz" "$linux"

echo "Packages in $dist:"
ls -l "$dist/$windows.zip" "$dist/$linux.tar.gz"
