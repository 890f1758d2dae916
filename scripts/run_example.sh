#!/usr/bin/env bash
# Installs what is missing, builds the tool and shows its help text.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCD_BUILD_TESTS=OFF
cmake --build build -j "$(nproc)" --target cd_components

./build/cd_components -h || true
