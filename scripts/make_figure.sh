#!/usr/bin/env bash
# Draws the basis-spectra figure of the example run (cell 0, POW3, symmetric, two components)
# into a PNG, by sending the tool's own gnuplot commands, behind a PNG terminal setting, to the
# real gnuplot. Builds the tool first when needed; the run's result files go to a temporary
# folder, which is removed at the end.
#   scripts/make_figure.sh [PNG_PATH]
# PNG_PATH defaults to docs/basis_spectra.png; the build folder is $CD_BUILD_DIR, default build.
set -euo pipefail

png=$(realpath -m -- "${1:-$(dirname "$0")/../docs/basis_spectra.png}")
cd "$(dirname "$0")/.."
build_dir=${CD_BUILD_DIR:-build}

real_gnuplot=$(command -v gnuplot) || {
    echo "make_figure: gnuplot is not installed (bash scripts/setup.sh installs it)" >&2
    exit 1
}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir"
fi
cmake --build "$build_dir" --target cd_components

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/bin" "$work/results"

# gnuplot reads a doubled single quote inside a single-quoted text as one quote.
quoted_png=${png//\'/\'\'}
export FIGURE_GNUPLOT=$real_gnuplot
export FIGURE_SETTINGS="set terminal pngcairo size 800,500
set output '$quoted_png'"

# Stands in for gnuplot on the search path: the terminal and output settings first, then
# everything the tool writes, all to the real gnuplot, with the tool's own arguments.
cat > "$work/bin/gnuplot" <<'WRAPPER'
#!/bin/sh
{ printf '%s\n' "$FIGURE_SETTINGS"; cat; } | "$FIGURE_GNUPLOT" "$@"
WRAPPER
chmod +x "$work/bin/gnuplot"

mkdir -p -- "$(dirname -- "$png")"
rm -f -- "$png"
PATH="$work/bin:$PATH" "$build_dir/cd_components" -i examples/data/ -c 0 -o "$work/results/" \
    -g POW3 -j SYMM -l 2 -q 1

if [ ! -s "$png" ]; then
    echo "make_figure: gnuplot wrote no figure to $png" >&2
    exit 1
fi
echo "make_figure: wrote $png"
