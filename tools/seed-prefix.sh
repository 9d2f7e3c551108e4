#!/usr/bin/env bash
# Puts the ten demo certificates into the local machine's "My" store of a
# Wine prefix of your own, building only the seeding tool for it:
#   bash tools/seed-prefix.sh [--arch i686|x86_64] WINEPREFIX
# The prefix is used as it is (made by Wine if it does not exist yet); the
# tool replaces certificates that are there already, so running it again
# changes nothing. Builds in build/win (build/win64 with --arch x86_64),
# configuring that tree first if it is not; PELLAVIN_SEED_BUILD names another
# configured tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/arch.sh
source "$root/tools/arch.sh"
arch_build=${PELLAVIN_SEED_BUILD:-$arch_build}
prefix=${1:?usage: seed-prefix.sh [--arch i686|x86_64] WINEPREFIX}
case $prefix in
    /*) ;;
    *) prefix=$PWD/$prefix ;;
esac

if [ ! -f "$arch_build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$arch_build" -DCMAKE_TOOLCHAIN_FILE="$arch_toolchain" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$arch_build" --target seed_store -j"${PELLAVIN_JOBS:-$(nproc)}" >/dev/null
tool=$(find "$arch_build/demo" -maxdepth 1 -name seed_store.exe | head -n 1)
# The winedbg override: a crash exits at once instead of waiting in the debugger.
WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="winedbg.exe=d" \
    wine "$tool"
