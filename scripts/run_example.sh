#!/usr/bin/env bash
# Installs what is missing, builds the tool and runs it on the example data set of examples/:
# a PCA-only run into results/pca/ and an ICA run (POW3, symmetric, two components) into
# results/ica/, then shows the start of every result file.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build
cmake --build build -j "$(nproc)" --target cd_components

mkdir -p results/pca results/ica
./build/cd_components -i examples/data/ -c 0 -o results/pca/ -p 1 -g POW3 -j SYMM -l 2
./build/cd_components -i examples/data/ -c 0 -o results/ica/ -g POW3 -j SYMM -l 2

for file in results/pca/*.txt results/ica/*.txt; do
    echo
    echo "== $file"
    head -n 4 "$file" | cut -c 1-100
done
