#!/usr/bin/env bash
# Times whole runs of the tool on the example cell side by side with the floor of a run
# (bench/run_floor: the same shared libraries loaded, the same 61 input files read, nothing
# else), with hyperfine, and prints the ratio run / floor: ICA (POW3, SYMM, two components) and
# PCA only. The three commands are timed together in each of several rounds, and the median of
# the rounds' ratios is reported, so that a slow spell of the machine during one command does
# not pass for the tool's cost. The runs write into a temporary folder that already holds the
# result files of an earlier run, as every run after the first does in real use.
#   bench/time_run.sh [BUILD_DIR [RUNS [ROUNDS]]]   (defaults: build-release, 30, 15)
# BUILD_DIR is a Release build with -DCD_BUILD_BENCHMARKS=ON.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-release}
runs=${2:-30}
rounds=${3:-15}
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

for round in $(seq "$rounds"); do
    hyperfine --shell=none --style none --warmup 20 --runs "$runs" \
        --export-csv "$out/round$round.csv" \
        --command-name floor "$floor $input 0" \
        --command-name "ICA -l 2" "$ica" \
        --command-name "PCA -p 1 -l 2" "$pca"
done

# Each round's times.csv: command,mean,stddev,median,user,system,min,max (seconds).
for command in "ICA -l 2" "PCA -p 1 -l 2"; do
    for csv in "$out"/round*.csv; do
        awk -F, -v command="$command" 'NR == 2 { floor = $4 } $1 == command { run = $4 }
            END { printf "%.3f %.2f %.2f\n", run / floor, 1000 * run, 1000 * floor }' "$csv"
    done | sort -n | awk -v command="$command" '
        { ratio[NR] = $1; text = text sprintf(" %.2f", $1); run[NR] = $2; floor[NR] = $3 }
        END { m = int((NR + 1) / 2)
              printf "%-14s run / floor: %.2f (median of %d rounds:%s; that round %.2f / %.2f ms)\n",
                     command, ratio[m], NR, text, run[m], floor[m] }'
done
