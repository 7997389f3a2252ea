#!/usr/bin/env bash
# Tests the Windows module under Wine: builds it and its tests (scripts/build-windows.sh), renders
# reference audio through the Linux module with the render tool, then runs the Windows tests in a
# temporary 64-bit Wine prefix on a virtual display. Nothing outside the prefix's temporary folder
# is touched: Wine's home, %APPDATA% and registry all live there and are deleted afterwards.
# Needs the Linux release build (build/ unless QUAVENTA_BUILD_DIR says otherwise).
# Usage: scripts/test-windows.sh [GoogleTest options, e.g. --gtest_filter=WindowsEditor.*]
# Renders, differences and the editor's screenshot are left in build-windows/test-output/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux_build="${QUAVENTA_BUILD_DIR:-$root/build}"
windows_build="${QUAVENTA_WINDOWS_BUILD_DIR:-$root/build-windows}"
output="$windows_build/test-output"
started=$SECONDS

bash "$root/scripts/build-windows.sh" --with-tests

render_tool="$linux_build/tools/render/quaventa-render"
linux_module="$linux_build/Quaventa_artefacts/Release/VST3/Quaventa.vst3"
tests="$windows_build/tests/windows/quaventa_windows_tests.exe"
if [ ! -x "$render_tool" ] || [ ! -d "$linux_module" ]; then
    echo "The Linux release build is missing in $linux_build: build it first (see README.md)." >&2
    exit 1
fi

work="$(mktemp -d /tmp/quaventa-wine-XXXXXX)"
# The prefix is set before the clean-up can run, so wineserver -k never reaches the user's own.
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all

cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

data="$work/data"
mkdir -p "$data" "$work/home"
rm -rf "$output"
mkdir -p "$output"

# No Mono or Gecko installers, no menu entries or file associations on the host.
# The UI Automation core comes from the test program's folder: the tests' recorder stands in for it.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=;uiautomationcore=n"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"

# The same input and settings go through both modules: a sweep over a square wave with a tremolo
# (sox -R gives the same file every run), and each case's settings as a preset file.
sox -R -n -r 48000 -c 2 -b 32 -e floating-point "$data/input.wav" \
    synth 4 square 110 sine 60-6000 tremolo 4 80 gain -9
for settings in "$root"/tests/windows/cases/*.qvcp; do
    name="$(basename "$settings" .qvcp)"
    cp "$settings" "$data/$name.qvcp"
    "$render_tool" --plugin "$linux_module" --preset-file "$data/$name.qvcp" --tail 1 --quiet --force \
        --save-state "$data/$name.linux-state.qvcp" "$data/input.wav" "$data/$name.linux.wav"
done

# The tests read their folders from the environment as Windows paths; a virtual display serves
# the editor.
# The prefix's drive is marked with this run's token: the tests write and delete in %APPDATA% and
# refuse to start in any profile that does not carry the mark. That refusal is checked first.
cat > "$work/run.sh" <<'RUN'
set -euo pipefail
wineboot --init
export QUAVENTA_WINDOWS_MODULE="$(winepath -w "$1")"
export QUAVENTA_WINDOWS_TEST_DATA="$(winepath -w "$2")"
export QUAVENTA_FACTORY_PRESETS="$(winepath -w "$3")"
export QUAVENTA_WINDOWS_TEST_OUTPUT="$(winepath -w "$4")"
shift 4
token="$(basename "$(dirname "$WINEPREFIX")")-$(date +%s%N)"
printf '%s' "$token" > "$WINEPREFIX/drive_c/quaventa-test-run"
refused=0
QUAVENTA_WINDOWS_TEST_RUN="not-$token" wine "$1" --gtest_filter=None 2> "$WINEPREFIX/refusal.txt" || refused=$?
if [ "$refused" -ne 2 ] || ! grep -q "Refusing to run" "$WINEPREFIX/refusal.txt"; then
    echo "The Windows tests did not refuse a profile without this run's mark (exit status $refused)" >&2
    exit 1
fi
export QUAVENTA_WINDOWS_TEST_RUN="$token"
status=0
wine "$@" || status=$?
wineserver -w
exit "$status"
RUN

# The time limit sits inside xvfb-run, so the virtual display is always shut down with the run.
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" timeout 1200 bash "$work/run.sh" \
    "$windows_build/Quaventa_artefacts/Release/VST3/Quaventa.vst3" "$data" "$root/presets/factory" "$output" \
    "$tests" "$@" || status=$?

echo "Windows tests under Wine: exit status $status after $((SECONDS - started)) s (build included)"
exit "$status"
