#!/usr/bin/env bash
# Builds the spectrum-parser fuzzer with clang in build-fuzz/ and runs it for the given number
# of seconds (default 60) on a copy of fuzz/corpus/, so that the corpus in the repository stays
# as it is. Exits non-zero when the fuzzer finds a crash; the input that caused it is kept in
# build-fuzz/crashes/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}

bash scripts/setup.sh clang libclang-rt-14-dev

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCD_BUILD_FUZZERS=ON -DCD_BUILD_TESTS=OFF -DCD_WARNINGS_AS_ERRORS=ON
cmake --build build-fuzz --target fuzz_spectrum_parser -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus "$work/corpus"
mkdir -p build-fuzz/crashes

build-fuzz/fuzz/fuzz_spectrum_parser -max_total_time="$seconds" -timeout=30 \
    -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1 "$work/corpus"
