#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it on
# the bundled data. The tests, fuzz targets and benchmarks are left to
# scripts/test.sh: a first start needs only the program, its engine and the
# data set it reads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The program depends on the engine library and on the data set ("data");
# the pack and the menu icons are built too, so that the README's install
# works after this build as after a full one.
scripts/build.sh Palmstead data_packed desktop_icons
cd build
exec ./Palmstead "$@"
