#!/usr/bin/env bash
# Builds and runs every test: the Windows-free rules natively (with sanitizers),
# then the whole Windows suite under Wine for each architecture (32 and 64
# bits) and character set (narrow and wide), and once more in a 32-bit Debug
# build, each build tree with Wine prefixes of its own.
#   test.sh [TREE...]   only the trees named (native, win, win64, win-unicode,
#                       win64-unicode, win-debug); all of them without one.
# PELLAVIN_JOBS sets how many compilers and tests run at once (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${PELLAVIN_JOBS:-$(nproc)}
wanted=("$@")

bash "$root/tools/setup.sh"

# The build trees' Wine prefixes are hard-linked copies of templates they share.
export PELLAVIN_WINE_TEMPLATES="$root/build/wine-templates"

# Configures, builds and tests one tree: test_tree DIR [CMAKE OPTIONS...]
test_tree() {
    if [ "${#wanted[@]}" -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$1"; then
        return
    fi
    local tree=$root/build/$1
    shift
    cmake -S "$root" -B "$tree" "$@"
    cmake --build "$tree" -j"$jobs"
    (cd "$tree" && ctest --output-on-failure -j"$jobs")
}

i686=$root/cmake/mingw-i686.cmake
x86_64=$root/cmake/mingw-x86_64.cmake

# Native Debug with sanitizers: the Windows-free rules.
test_tree native -DCMAKE_BUILD_TYPE=Debug
# i686 narrow Release, the default program, under 32-bit Wine.
test_tree win -DCMAKE_TOOLCHAIN_FILE="$i686" -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=OFF
# x86_64 narrow Release, under 64-bit Wine.
test_tree win64 -DCMAKE_TOOLCHAIN_FILE="$x86_64" -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=OFF
# i686 wide-character (UNICODE) Release, under 32-bit Wine.
test_tree win-unicode -DCMAKE_TOOLCHAIN_FILE="$i686" -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=ON
# x86_64 wide-character (UNICODE) Release, under 64-bit Wine.
test_tree win64-unicode -DCMAKE_TOOLCHAIN_FILE="$x86_64" -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=ON
# i686 narrow Debug, under 32-bit Wine: the class library's assertions run.
test_tree win-debug -DCMAKE_TOOLCHAIN_FILE="$i686" -DCMAKE_BUILD_TYPE=Debug -DPELLAVIN_UNICODE=OFF
