#!/usr/bin/env bash
# Synthesises a short demo (a two-bar drum loop with a chord on top) and renders it through three
# contrasting factory presets with quaventa-render, hosting the installed plug-in.
# Usage: scripts/demo.sh [PLUGIN_BUNDLE]   (default ~/.vst3/Quaventa.vst3)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
tool="$build/tools/render/quaventa-render"
plugin="${1:-$HOME/.vst3/Quaventa.vst3}"
demo="${QUAVENTA_DEMO_DIR:-$build/demo}"
presets=(ClassicBeatRepeater ElectroEchoes ClassicRewinder)

rate=44100
beat=0.5 # seconds per beat at 120 bpm

parts="$(mktemp -d)"
trap 'rm -rf "$parts"' EXIT

# One-shot sounds, all mono at the same rate.
sox -n -r $rate -c 1 "$parts/kick.wav" synth 0.3 sine 130:45 fade q 0.002 0.3 0.25 gain -2
sox -n -r $rate -c 1 "$parts/snare.wav" synth 0.2 noise band 1800 1400 fade q 0.001 0.2 0.18 gain -4
sox -n -r $rate -c 1 "$parts/hat.wav" synth 0.06 noise gain -12 highpass 7000 fade q 0.001 0.06 0.05
sox -n -r $rate -c 1 "$parts/chord.wav" synth 2 pl C3 pl E3 pl G3 pl B3 delay 0 .02 .04 .06 remix - fade 0 2 .3 norm -10

# Places a sound at a time in beats; every placed copy is then mixed into the loop.
placed=()
place() {
    local sound="$1" beats="$2" file="$parts/placed-${#placed[@]}.wav"
    sox "$parts/$sound.wav" "$file" pad "$(awk "BEGIN { print $beats * $beat }")"
    placed+=(-v 0.5 "$file")
}

for b in 0 2.5 4 6 6.5; do place kick "$b"; done
for b in 1 3 5 7; do place snare "$b"; done
for i in $(seq 0 15); do place hat "$(awk "BEGIN { print $i / 2 }")"; done
place chord 4

mkdir -p "$demo"
sox -m "${placed[@]}" -c 2 "$demo/input.wav" trim 0 4 norm -3

for preset in "${presets[@]}"; do
    "$tool" --plugin "$plugin" --preset "$preset" --tail 1.5 --force "$demo/input.wav" "$demo/$preset.wav"
done

echo "Demo renders in $demo:"
for preset in input "${presets[@]}"; do echo "  $demo/$preset.wav"; done
