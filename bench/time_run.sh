#!/usr/bin/env bash
# Times whole runs of the tool on the example cell side by side with the floor of a run
# (bench/run_floor: the same shared libraries loaded, the same 61 input files read, nothing
# else), with hyperfine, and prints each mean and the ratio run / floor: ICA (POW3, SYMM, two
# components) and PCA only. The runs write into a temporary folder that already holds the
# result files of an earlier run, as every run after the first does in real use.
#   bench/time_run.sh [BUILD_DIR [RUNS]]   (defaults: build-release, 300)
# BUILD_DIR is a Release build with -DCD_BUILD_BENCHMARKS=ON.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-release}
runs=${2:-300}
tool=$build/cd_components
floor=$build/bench/run_floor
for program in "$tool" "$floor"; do
    [ -x "$program" ] || { echo "build the tool and the benchmarks first: $program is missing" >&2; exit 1; }
done

bash scripts/setup.sh hyperfine > /dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
input=examples/data/
ica="$tool -i $input -c 0 -o $out/ -g POW3 -j SYMM -l 2"
pca="$tool -i $input -c 0 -o $out/ -p 1 -g POW3 -j SYMM -l 2"
# The result files of an earlier run, so that every timed run replaces them.
$ica > /dev/null
$pca > /dev/null

hyperfine --shell=none --warmup 30 --runs "$runs" --export-csv "$out/times.csv" \
    --command-name floor "$floor $input 0" \
    --command-name "ICA -l 2" "$ica" \
    --command-name "PCA -p 1 -l 2" "$pca"

# times.csv: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, 'NR == 2 { floor_mean = $2; floor_median = $4 }
         NR > 2 { printf "%-14s run / floor: %.2f (means %.2f / %.2f ms), %.2f (medians)\n",
                         $1, $2 / floor_mean, 1000 * $2, 1000 * floor_mean, $4 / floor_median }' \
    "$out/times.csv"
