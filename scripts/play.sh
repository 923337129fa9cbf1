#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build
exec ./Palmstead "$@"
