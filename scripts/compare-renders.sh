#!/usr/bin/env bash
# Shows that a change to the engine leaves the sound as it was: renders every factory preset and a
# set of demanding engine situations through the plug-in built from a reference commit and through
# the current build, with the same render tool, and compares them sample by sample.
#
# Usage: scripts/compare-renders.sh [REFERENCE_COMMIT] [TOLERANCE]   (default: main, 1e-6)
# The current build (QUAVENTA_BUILD_DIR, default build/) must be built with its tools. The
# reference module is built from a clean export of the commit under build/reference/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUAVENTA_BUILD_DIR:-$root/build}"
reference_commit="${1:-main}"
tolerance="${2:-1e-6}"
tool="$build/tools/render/quaventa-render"
diff_tool="$build/tools/quaventa-render-diff"
current_module="$build/Quaventa_artefacts/Release/VST3/Quaventa.vst3"
work="$build/reference"

for needed in "$tool" "$diff_tool" "$current_module"; do
    [ -e "$needed" ] || { echo "missing $needed: build the project first" >&2; exit 1; }
done

# ---- The reference module ----------------------------------------------------------------------

commit_id="$(git -C "$root" rev-parse --verify "$reference_commit^{commit}")"
source="$work/source"
rm -rf "$source"
mkdir -p "$source"
git -C "$root" archive "$commit_id" | tar -x -C "$source"
cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUAVENTA_BUILD_TESTS=OFF -DQUAVENTA_BUILD_TOOLS=OFF >/dev/null
cmake --build "$source/build" --target Quaventa_VST3 --parallel "$(nproc)" >"$work/reference-build.log" ||
    { tail -20 "$work/reference-build.log" >&2; exit 1; }
reference_module="$source/build/Quaventa_artefacts/Release/VST3/Quaventa.vst3"

# ---- Inputs: a drum loop with a chord, and stereo noise at several rates --------------------------

inputs="$work/inputs"
rm -rf "$inputs"
mkdir -p "$inputs"
QUAVENTA_DEMO_DIR="$inputs/demo" bash "$root/scripts/demo.sh" "$current_module" >/dev/null
sox -V1 "$inputs/demo/input.wav" -r 48000 -b 32 -e floating-point "$inputs/loop-48000.wav"

rates=(8000 22050 44100 48000 96000 192000)
for rate in "${rates[@]}"; do
    # Different noise in each channel, with a loud stretch that drives the filter hard.
    format=(-r "$rate" -c 2 -b 32 -e floating-point)
    sox -V1 -n "${format[@]}" "$inputs/part-1.wav" synth 0.75 whitenoise vol 0.8
    sox -V1 -n "${format[@]}" "$inputs/part-2.wav" synth 0.1 square 110
    sox -V1 -n "${format[@]}" "$inputs/part-3.wav" synth 0.25 whitenoise vol 0.05
    sox -V1 "$inputs"/part-{1,2,3}.wav "$inputs/noise-$rate.wav"
done

# ---- What is rendered --------------------------------------------------------------------------

# Random waves and controller 85 are compared only when the tool can seed them; otherwise the
# random waves give way to periodic ones on both sides.
seeded=false
if "$tool" --help 2>&1 | grep -q -- "--seed"; then seeded=true; fi

random_wave_overrides() {
    local preset_file="$1" n wave
    for n in 1 2 3; do
        wave="$(grep -o "id=\"lfo${n}_wave\" value=\"[0-9.]*\"" "$preset_file" | grep -o '[0-9.]*"$' | tr -d '"')"
        case "$wave" in 5 | 5.0) echo "--set lfo${n}_wave=TRIANGLE" ;; 6 | 6.0) echo "--set lfo${n}_wave=SINE" ;; esac
    done
}

heavy=(--set buffer_size=120 --set buffer_repeats=6 --set buffer_speed_ratio=-1.3
    --set buffer_size_mod=100 --set buffer_repeats_mod=100 --set buffer_speed_ratio_mod=100
    --set lfo1_wave=TRIANGLE --set lfo1_rate=3 --set filter_type=BPF --set filter_cutoff=1200
    --set filter_resonance=95 --set filter_cutoff_mod=100 --set lfo2_sync=on --set lfo2_synced_rate=1/8
    --set delay_time=230 --set delay_feed=90 --set delay_mix=60 --set delay_time_mod=100
    --set "lfo3_wave=SAW DOWN" --set lfo3_rate=5 --set amp=6 --set dry_wet=100)

# One situation per line: name, input, then the tool's options, quoted for the shell.
situations="$work/situations.txt"
: >"$situations"
situation() { printf '%q ' "$@" >>"$situations"; echo >>"$situations"; }
while IFS= read -r preset; do
    file="$(grep -l "preset_name=\"$preset\"" "$root"/presets/factory/*.xml | head -1)"
    if $seeded; then extra=(--seed 7); else read -r -a extra <<<"$(random_wave_overrides "$file" | tr '\n' ' ')"; fi
    situation "preset-$(basename "$file" .xml)" loop-48000 --preset "$preset" --tail 1 "${extra[@]}"
done < <("$tool" --list-presets)

for rate in "${rates[@]}"; do
    for block in 1 17 64 512 4096; do
        situation "heavy-$rate-$block" "noise-$rate" --block-size "$block" "${heavy[@]}"
    done
done

for order in 0 1 2 3 4 5; do
    for type in 0 1 2 3 4; do
        situation "order-$order-type-$type" noise-48000 --set "chain_order=$order" --set "filter_type=$type" \
            --set buffer_size=30 --set buffer_repeats=3 --set buffer_speed_ratio=0.75 --set filter_cutoff=2000 \
            --set filter_resonance=100 --set filter_cutoff_mod=70 --set lfo2_rate=7 --set delay_time=40 \
            --set delay_feed=100 --set delay_mix=50 --set dry_wet=100
    done
done

if $seeded; then
    for wave in 5 6; do
        situation "random-wave-$wave" noise-48000 --seed 3 "${heavy[@]}" \
            --set "lfo1_wave=$wave" --set "lfo2_wave=$wave" --set "lfo3_wave=$wave"
    done
    situation controller-85 loop-48000 --seed 5 --cc85 0.5 --cc85 2.0 --cc85 3.1
fi

# Following the song from places that neither a block nor a beat's samples divide, at tempos whose
# beats fall between samples (only against a commit that can follow the song).
if git -C "$root" show "$commit_id:processor/ParameterTable.h" 2>/dev/null | grep -q '"song_sync"'; then
    for start in 0 3.7 16; do
        for tempo in 97 120 133; do
            situation "song-$start-$tempo" noise-48000 --seed 11 --start-beat "$start" --tempo "$tempo" --block-size 333 \
                "${heavy[@]}" --set song_sync=on --set buffer_sync=on --set buffer_synced_size=1/8
        done
    done
fi

# ---- Render through both modules and compare --------------------------------------------------------

render_all() {
    local module="$1" out="$2" line name input
    rm -rf "$out"
    mkdir -p "$out"
    while read -r line; do
        eval "set -- $line"
        name="$1" input="$2"
        shift 2
        "$tool" --plugin "$module" --quiet --force "$@" "$inputs/$input.wav" "$out/$name.wav" </dev/null
    done <"$situations"
}

echo "Rendering $(wc -l <"$situations") situations through the reference ($reference_commit, ${commit_id:0:10})..."
render_all "$reference_module" "$work/renders-reference"
echo "Rendering them through the current build..."
render_all "$current_module" "$work/renders-current"
"$diff_tool" "$work/renders-reference" "$work/renders-current" "$tolerance" | tee "$work/comparison.txt" | tail -1
