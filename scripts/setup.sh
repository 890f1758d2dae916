#!/usr/bin/env bash
# Installs, from Debian's package archive, whatever the build, the tests and the plots need and
# this machine does not have yet; packages named as arguments are added to the list.
set -euo pipefail

packages=(g++ make cmake pkg-config libitpp-dev libfftw3-dev libgtest-dev libbenchmark-dev gnuplot-nox "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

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
