#!/usr/bin/env bash
# Builds the Debian package in build-package/ (rokuza_2.1_<arch>.deb, a
# release build without tests) and installs it with apt-get, which also
# brings in the libraries it depends on.
#   bash scripts/package.sh [--no-install]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build-package
BUILD_DIR=$dir BUILD_TYPE=Release bash scripts/build.sh -DROKUZA_TESTS=OFF -DROKUZA_BENCH=OFF
rm -f "$dir"/rokuza_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/rokuza_*.deb)
echo "$deb"
if [ "${1:-}" != "--no-install" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "./$deb"
fi
