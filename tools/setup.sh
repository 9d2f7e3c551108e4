#!/usr/bin/env bash
# Installs what the project needs on a Debian 12 machine, from Debian's packages
# only. Idempotent: packages already present are skipped.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_i386=1
fi

packages=(
  cmake make g++ googletest python3 openssl xvfb xauth imagemagick
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev
  wine wine32:i386 wine64
  # Wine's own metric-compatible dialog fonts and one with Japanese and Chinese
  # glyphs: without them text is drawn in wider substitutes or as boxes, and
  # measured widths mean little.
  fonts-wine fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [ "$need_i386" -eq 1 ]; then
  $SUDO apt-get update -q
fi
