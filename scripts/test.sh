#!/usr/bin/env bash
# Installs what is missing, builds the tool and its tests, and runs every test.
#   scripts/test.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]
# BUILD_DIR defaults to build/; further arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${1:-build}
shift || true

cmake -S . -B "$build_dir" -DCD_BUILD_TESTS=ON "$@"
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$(nproc)"
