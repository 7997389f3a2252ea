#!/usr/bin/env bash
# A fuzzing campaign: runs every fuzz target of the sanitized build for RUNS inputs under each of
# the given libFuzzer seeds, one after another, from the seeds and the kept corpus, and after each
# run merges what the target reached back into the kept corpus (tools/fuzz/corpus/), minimised, so
# a campaign cut short keeps what it reached. Findings (crash-*, leak-*, timeout-*) stop nothing:
# they are collected for mending, each to be kept as a regression input.
#
# Usage: scripts/fuzz-campaign.sh [RUNS] [SEED...]
#        (default: 1700000 inputs under each of seeds 1 2 3, over 5 million per target)
#        QUAVENTA_FUZZ_TARGETS="xml preset" limits the targets.
# Needs build-sanitize/ (scripts/test.sh builds it). Work and logs go to build-sanitize/fuzz-campaign/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz="${QUAVENTA_SANITIZE_BUILD_DIR:-$root/build-sanitize}/tools/fuzz"
kept="$root/tools/fuzz/corpus"
work="$fuzz/../../fuzz-campaign"
runs="${1:-1700000}"
shift || true
seeds=("$@")
[ "${#seeds[@]}" -gt 0 ] || seeds=(1 2 3)
targets=(${QUAVENTA_FUZZ_TARGETS:-state xml preset prefs lv2 audio})

dictionary_of() { case "$1" in audio) echo audio ;; *) echo xml ;; esac; }

mkdir -p "$work/logs" "$work/findings"
QUAVENTA_RANDOM_SEED=1 "$fuzz/quaventa_fuzz_seeds" "$work/seeds" >/dev/null

# The kept corpus becomes the smallest set that covers everything reached so far, beside the
# regression inputs.
merge_into_kept_corpus() {
    local target="$1" merged="$work/merged-$1"
    rm -rf "$merged"
    mkdir -p "$merged"
    (cd "$work/findings" && "$fuzz/quaventa_fuzz_$target" -merge=1 -max_len=4096 "$merged" "$kept/$target" \
        "$work/corpus/$target" "$work/seeds/$target" >"$work/logs/$target-merge.log" 2>&1)
    # Findings stay under their own names as regression inputs, whatever they add to coverage.
    find "$kept/$target" -maxdepth 1 -name 'regression-*' -exec cp {} "$merged/" \;
    rm -rf "$kept/$target"
    mv "$merged" "$kept/$target"
    echo "  kept corpus: $(ls "$kept/$target" | wc -l) inputs; $(grep -o 'cov: [0-9]*' "$work/logs/$target-merge.log" | tail -1)"
}

for target in "${targets[@]}"; do
    mkdir -p "$work/corpus/$target" "$kept/$target"
    for seed in "${seeds[@]}"; do
        log="$work/logs/$target-seed-$seed.log"
        echo "$(date -u +%H:%M:%S) $target, seed $seed: $runs inputs (log: $log)"
        # New inputs go into the campaign's own folder, the first one named.
        (cd "$work/findings" && QUAVENTA_RANDOM_SEED=1 "$fuzz/quaventa_fuzz_$target" -runs="$runs" -seed="$seed" \
            -max_len=4096 -timeout=20 -print_final_stats=1 -dict="$root/tools/fuzz/$(dictionary_of "$target").dict" \
            "$work/corpus/$target" "$work/seeds/$target" "$kept/$target" >"$log" 2>&1) ||
            echo "  finding: see $log and $work/findings"
        grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$log" | tail -2 | sed 's/^/  /'
        merge_into_kept_corpus "$target"
    done
done
