#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libexpat1-dev libminizip-dev
  libsdl2-dev libepoxy-dev libvorbis-dev nettle-dev libfreetype-dev
  # Whether an X11 session has a window manager (SDL does not say).
  libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Mesa's software renderer, so the GL tests run without a GPU or X server.
  libgl1-mesa-dri libegl-mesa0 libegl1
  # Font source for the bitmap-font tool, ImageMagick for image fixtures.
  fonts-dejavu-core imagemagick
  # The data build: drawings rendered to pictures, sounds and music synthesised.
  librsvg2-bin sox libsox-fmt-base
  # The layer check of the include lines.
  python3
  # The install test validates the menu entry and the software-centre metadata.
  desktop-file-utils appstream
  # The compiler cache: a rebuild, a second checkout and CI's next run
  # compile only what changed.
  ccache
  # LLVM's linker: links the test programs several times faster.
  lld
)

# scripts/fuzz.sh also needs clang and its libFuzzer.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Only apt runs as root: what the scripts build and write stays the user's.
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Installing packages needs root: install sudo, or run scripts/deps.sh as root once." >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  # sudo clears the environment: the setting goes on apt's own command line.
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
