#!/usr/bin/env bash
# Install what is missing, build the program alone (no tests, no benchmark) in
# build-package/, and make its Debian package there: lorvane_<version>_<arch>.deb.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
dir="$ROOT/build-package"
cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DLORVANE_BENCH=OFF
cmake --build "$dir" -j"$(nproc)" --target lorvane
rm -f "$dir"/lorvane_*.deb
(cd "$dir" && cpack -G DEB)
deb="$(ls "$dir"/lorvane_*.deb)"
echo "$deb"
