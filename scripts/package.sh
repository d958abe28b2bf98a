#!/usr/bin/env bash
# Builds the Debian package in build-package/ (rokuza_2.1_<arch>.deb, a
# release build without tests), checks it with lintian and installs it with
# apt-get, which also brings in the libraries it depends on.
#   bash scripts/package.sh [--no-install]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build-package
# Debian's hardening (fortify, stack protector, relro, bindnow; PIE is the
# compiler's default) as dpkg-buildflags gives it; read by the first configure.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS CFLAGS LDFLAGS
rm -rf "$dir"
BUILD_DIR=$dir BUILD_TYPE=Release bash scripts/build.sh -DROKUZA_TESTS=OFF -DROKUZA_BENCH=OFF
rm -f "$dir"/rokuza_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/rokuza_*.deb)
echo "$deb"
# Debian's checks on the package as released: no error or warning.
lintian -EvIL +pedantic --fail-on error,warning "$deb"
if [ "${1:-}" != "--no-install" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "./$deb"
fi
