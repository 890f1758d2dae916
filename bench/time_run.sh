#!/usr/bin/env bash
# Times whole runs of the tool on the example data set: ICA (POW3, SYMM, two components) and
# PCA only, each repeated, and prints the mean and the fastest wall time per run.
#   bench/time_run.sh [RUNS]      (default 50; the tool is taken from build/)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-50}
tool=build/cd_components
[ -x "$tool" ] || { echo "build the tool first: $tool is missing" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

time_mode() {
    local label=$1
    shift
    local total=0 best=
    for _ in $(seq "$runs"); do
        local start end elapsed
        start=$(date +%s%N)
        "$tool" -i examples/data/ -c 0 -o "$out/" "$@" > /dev/null
        end=$(date +%s%N)
        elapsed=$(( (end - start) / 1000 ))
        total=$(( total + elapsed ))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    done
    awk -v label="$label" -v total="$total" -v best="$best" -v runs="$runs" 'BEGIN {
        printf "%-28s mean %6.2f ms   fastest %6.2f ms   (%d runs)\n",
               label, total / runs / 1000, best / 1000, runs }'
}

time_mode "ICA, POW3, SYMM, -l 2" -g POW3 -j SYMM -l 2
time_mode "PCA only, -l 2" -p 1 -g POW3 -j SYMM -l 2
