#!/usr/bin/env bash
# Sets up the machine, builds the plug-in with its tests and tools, and runs every test: first the
# release build, then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (built with clang), together with bounded libFuzzer runs on everything a host or a user can hand
# the plug-in as data, and the concurrency tests under ThreadSanitizer. The Windows module is
# cross-built and tested under Wine as well.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
sanitize="${QUAVENTA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
tsan="${QUAVENTA_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh" windows

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVENTA_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

CC=clang CXX=clang++ cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUAVENTA_BUILD_TESTS=ON -DQUAVENTA_SANITIZE=ON -DQUAVENTA_BUILD_FUZZERS=ON
cmake --build "$sanitize" --parallel "$jobs"

CC=clang CXX=clang++ cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUAVENTA_BUILD_TESTS=ON -DQUAVENTA_SANITIZE_THREAD=ON
cmake --build "$tsan" --parallel "$jobs"

# Every suite runs with HOME at a fresh, empty folder made for this run, and fails if anything
# appears there: each test program keeps to a temporary home of its own, so a file here would be
# one that reached the user's real home on a developer's machine.
watched_home="$(mktemp -d /tmp/quaventa-watched-home-XXXXXX)"
trap 'rm -rf "$watched_home"' EXIT
in_watched_home() {
    HOME="$watched_home" XDG_CONFIG_HOME="$watched_home/.config" XDG_DATA_HOME="$watched_home/.local/share" \
        XDG_CACHE_HOME="$watched_home/.cache" "$@"
}

# The editor tests need a display; a virtual one serves on headless machines.
run_tests() {
    in_watched_home xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$1" --output-on-failure --parallel "$jobs"
}

status=0
# Every C++ file keeps the house style (.clang-format, JUCE's): a file that drifts fails the run.
if ! (cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror); then
    echo "Some files are not clang-formatted: run clang-format -i on them." >&2
    status=1
fi

# Windows: cross-built into build-windows/, run under Wine and compared with the Linux module.
QUAVENTA_BUILD_DIR="$build" bash "$root/scripts/test-windows.sh" || status=1
run_tests "$sanitize" || status=1
run_tests "$tsan" || status=1
run_tests "$build" || status=1

if [ -n "$(find "$watched_home" -mindepth 1 -print -quit)" ]; then
    echo "The tests wrote into the home folder they were given ($watched_home):" >&2
    find "$watched_home" -mindepth 1 >&2
    status=1
fi
exit "$status"
