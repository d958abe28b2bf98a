#!/usr/bin/env bash
# Sets everything up and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -x build/rokuza ]; then
  exec build/rokuza "$@"
else
  exec build/rokuza-cli --help
fi
