#!/usr/bin/env bash
# The standalone program plays through JACK: with a JACK server running (the dummy backend, under a
# server name of its own) and JACK chosen in its settings, the program's ports appear in the
# server. Runs in a temporary home of its own, which it removes.
# Usage: tests/standalone-jack.sh STANDALONE_PROGRAM
set -euo pipefail

program="$1"

for tool in jackd jack_lsp; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is missing: run scripts/setup.sh (Debian packages jackd2 and libjack-jackd2-dev)" >&2
        exit 1
    fi
done

home="$(mktemp -d "${TMPDIR:-/tmp}/quaventa-jack-test.XXXXXX")"
# The server, its tools and the program all live in the temporary home.
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
export JACK_DEFAULT_SERVER="quaventa-test-$$"
jackd_pid=""
program_pid=""

finish() {
    local status=$?

    for pid in "$program_pid" "$jackd_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2> /dev/null || true
            wait "$pid" 2> /dev/null || true
        fi
    done

    rm -rf "$home"
    exit "$status"
}
trap finish EXIT

jackd --no-realtime -d dummy -r 48000 -p 512 > "$home/jackd.log" 2>&1 &
jackd_pid=$!

for _ in $(seq 50); do
    jack_lsp > /dev/null 2>&1 && break
    sleep 0.1
done

if ! jack_lsp > /dev/null 2>&1; then
    echo "the JACK server did not start:" >&2
    cat "$home/jackd.log" >&2
    exit 1
fi

# The program's own settings file, choosing JACK's "system" ports, as its settings dialog saves it.
mkdir -p "$home/.config"
cat > "$home/.config/Quaventa.settings" << 'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
SETTINGS

"$program" > "$home/program.log" 2>&1 &
program_pid=$!

for _ in $(seq 100); do
    if jack_lsp 2> /dev/null | grep -q "^Quaventa:"; then
        echo "The program's JACK ports:"
        jack_lsp | grep "^Quaventa:"
        exit 0
    fi
    sleep 0.1
done

echo "the program opened no JACK ports; the server has:" >&2
jack_lsp >&2
cat "$home/program.log" >&2
exit 1
