# shellcheck shell=bash
# Sourced by the build scripts: the compiler cache as the compiler launcher,
# where the machine has ccache (scripts/deps.sh installs it).
#
# Keyed on paths relative to the checkout and not on the build folder, so a
# cache filled from one checkout (another clone, a worktree, yesterday's CI
# folder) serves any other: with debug information ccache would otherwise key
# every object on the absolute folder it was compiled in, and a fresh clone
# would find nothing. The price: an object's debug information may name the
# folder of the checkout that compiled it first. The sanitized tree of CI
# compiles the test files as the normal tree does, and finds them in the cache
# the normal tree has just filled.
# shellcheck disable=SC2034  # read by the scripts that source this file
CCACHE_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  CCACHE_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
# The test programs share precompiled headers (CMakeLists.txt), which CMake
# passes to gcc with -include, as ccache needs. ccache caches a compile that
# uses them only when told that the macros and time stamps the headers were
# built with do not matter (pch_defines, time_macros: it hashes the .gch
# itself instead), and that a header made moments before the compile may be
# remembered (include_file_mtime, include_file_ctime: the .gch is made just
# before the tests); without these every test file would be compiled again.
if [ ${#CCACHE_LAUNCHER[@]} -gt 0 ] && [[ "${CCACHE_SLOPPINESS:-}" != *pch_defines* ]]; then
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
fi
