#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need.
#   bash scripts/deps.sh [--screenshot]   (also what scripts/screenshot.sh and
#                                          scripts/render_icons.sh need)
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
pkgs=(cmake ninja-build g++ pkg-config libsodium-dev libxxhash-dev libzxcvbn-dev libgtest-dev libgmock-dev
      libbenchmark-dev qt6-base-dev qt6-base-dev-tools libqt6printsupport6
      clang libclang-rt-14-dev clang-format qt6-translations-l10n fonts-noto-cjk xvfb xauth
      # the catalogues: Qt's lupdate/lrelease, gettext's xgettext/msgfmt
      qt6-l10n-tools gettext
      poppler-utils
      # the installed layout and the package: validators, MIME and desktop
      # databases, manual pages in both languages, completion, shlibdeps
      desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db groff-base
      locales bash-completion dpkg-dev file xdotool lintian
      # the accessible tree as a screen reader reads it, on a session bus of
      # the test's own (dbus-run-session, dbus-send)
      python3-pyatspi at-spi2-core dbus-daemon dbus-bin
      # a vfat image for the test of file systems without Unix modes
      dosfstools
      # a window manager and its window states, for the window-manager test
      openbox x11-utils
      # the crash test kills before each system call of a commit
      strace)
if [ "${1:-}" = "--screenshot" ]; then
  pkgs+=(librsvg2-bin imagemagick)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The Japanese manual pages are rendered (and checked) in a Japanese locale.
if ! grep -qix 'ja_JP.utf-\?8' <<<"$(locale -a 2>/dev/null)"; then
  $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
