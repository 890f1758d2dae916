#!/usr/bin/env bash
# Installs, from Debian's package archive, whatever the build, the tests and the plots need and
# this machine does not have yet; packages named as arguments are added to the list.
#   scripts/setup.sh [PACKAGE...]
set -euo pipefail

packages=(g++ make cmake pkg-config libitpp-dev libfftw3-dev libgtest-dev libbenchmark-dev "$@")

# The build of gnuplot installed when there is none: its wxt and x11 terminals open a window on
# a desktop, and it needs far fewer libraries than gnuplot-qt.
window_gnuplot=gnuplot-x11

# Debian's builds of gnuplot conflict with each other, so installing one removes another.
gnuplot_builds=(gnuplot-qt gnuplot-x11 gnuplot-nox)

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in "${packages[@]}"; do
    if ! is_installed "$package"; then
        missing+=("$package")
    fi
done

# A build that is installed or named as an argument is the gnuplot, and no other comes in. Each
# is looked up by its own name: dpkg-query does not count a name that an installed build
# provides (gnuplot-qt provides gnuplot-nox) as installed.
have_gnuplot=no
for package in "${gnuplot_builds[@]}"; do
    for wanted in "$@"; do
        if [ "$wanted" = "$package" ]; then
            have_gnuplot=yes
        fi
    done
    if is_installed "$package"; then
        have_gnuplot=yes
    fi
done
if [ "$have_gnuplot" = no ]; then
    missing+=("$window_gnuplot")
fi

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all required packages are installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
