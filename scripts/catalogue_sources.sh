# Sourced by update_catalogues.sh and check_catalogues.sh, so that the check
# reads the sources exactly as the update does.  Run from the source root.
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}

# The gettext template of the core's and rokuza-cli's texts, into $1.
extract_pot() {
  find src/core src/cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=translate \
      --keyword=translatable --no-location --sort-output --no-wrap \
      --package-name=rokuza -o "$1" -f -
}

# The Qt catalogues lupdate keeps from the desktop program's sources:
# translations/rokuza_LANG.ts.  rokuza_qt_*.ts hold what Qt's own dialogs
# lack; they are kept by hand.
lupdate_ts_files() {
  local f
  for f in translations/rokuza_*.ts; do
    [ -e "$f" ] || continue
    case $f in translations/rokuza_qt_*) continue ;; esac
    printf '%s\n' "$f"
  done
}

# Brings the Qt catalogue $1 (language taken from its name, or $2) in line
# with the sources.
run_lupdate() {
  local ts=$1 lang=${2:-}
  if [ -z "$lang" ]; then
    lang=${ts##*/rokuza_}
    lang=${lang%.ts}
  fi
  # -I src: lupdate finds the headers, so tr() gets the class's full name as
  # its context, as the running program looks it up.
  "$LUPDATE" -silent -locations none -no-obsolete -source-language ja -target-language "$lang" \
    -I src src/gui src/main.cpp -ts "$ts"
}
