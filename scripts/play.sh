#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it on
# the bundled data. The tests, fuzz targets and benchmarks are left to
# scripts/test.sh: a first start needs only the program, its engine and the
# data set it reads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The program depends on the engine library and on the data set ("data").
scripts/build.sh Palmstead
cd build
exec ./Palmstead "$@"
