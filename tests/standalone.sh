#!/usr/bin/env bash
# The standalone program and its audio devices, in a temporary home of its own, which it removes.
#   jack:      with a JACK server running (the dummy backend, under a server name of its own) and
#              JACK chosen in its settings, the program's ports appear in the server.
#   no-device: with JACK chosen but no server, and no sound card, the program keeps running and
#              says that no device could be opened, naming the device types it tried. Skipped
#              (77) on a machine with a sound card, where ALSA would open it.
# Usage: tests/standalone.sh jack|no-device STANDALONE_PROGRAM
set -euo pipefail

mode="$1"
program="$2"

if [ "$mode" = no-device ] && [ -n "$(ls /dev/snd/controlC* 2> /dev/null)" ]; then
    echo "skipped: this machine has a sound card, which the program would open"
    exit 77
fi

for tool in jackd jack_lsp; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is missing: run scripts/setup.sh (Debian packages jackd2 and libjack-jackd2-dev)" >&2
        exit 1
    fi
done

home="$(mktemp -d "${TMPDIR:-/tmp}/quaventa-standalone-test.XXXXXX")"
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

start_jack_server() {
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
}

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

expect_jack_ports() {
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
}

expect_missing_device_message() {
    local said='No audio device could be opened \(ALSA: [^;]*; JACK: no devices found\)\. Choose one under Settings\.\.\.'

    for _ in $(seq 100); do
        if grep -Eq "$said" "$home/program.log"; then
            sleep 1
            if ! kill -0 "$program_pid" 2> /dev/null; then
                echo "the program ended after saying that no device opened:" >&2
                cat "$home/program.log" >&2
                exit 1
            fi
            grep -E "$said" "$home/program.log"
            exit 0
        fi
        sleep 0.1
    done

    echo "the program did not say that no audio device could be opened:" >&2
    cat "$home/program.log" >&2
    exit 1
}

[ "$mode" = jack ] && start_jack_server

"$program" > "$home/program.log" 2>&1 &
program_pid=$!

case "$mode" in
    jack) expect_jack_ports ;;
    no-device) expect_missing_device_message ;;
    *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
