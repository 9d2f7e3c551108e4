#!/usr/bin/env bash
# Builds and runs every test: the Windows-free rules natively (with sanitizers),
# then the whole Windows suite under Wine for each architecture (32 and 64
# bits) and character set (narrow and wide), and once more in a 32-bit Debug
# build, each build tree with Wine prefixes of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/tools/setup.sh"

# The build trees' Wine prefixes are hard-linked copies of templates they share.
export PELLAVIN_WINE_TEMPLATES="$root/build/wine-templates"

# Native Debug with sanitizers: the Windows-free rules.
cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$root/build/native" -j"$jobs"
(cd "$root/build/native" && ctest --output-on-failure -j"$jobs")

# i686 narrow Release, the default program, under 32-bit Wine.
cmake -S "$root" -B "$root/build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=OFF
cmake --build "$root/build/win" -j"$jobs"
(cd "$root/build/win" && ctest --output-on-failure -j"$jobs")

# x86_64 narrow Release, under 64-bit Wine.
cmake -S "$root" -B "$root/build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=OFF
cmake --build "$root/build/win64" -j"$jobs"
(cd "$root/build/win64" && ctest --output-on-failure -j"$jobs")

# i686 wide-character (UNICODE) Release, under 32-bit Wine.
cmake -S "$root" -B "$root/build/win-unicode" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=ON
cmake --build "$root/build/win-unicode" -j"$jobs"
(cd "$root/build/win-unicode" && ctest --output-on-failure -j"$jobs")

# x86_64 wide-character (UNICODE) Release, under 64-bit Wine.
cmake -S "$root" -B "$root/build/win64-unicode" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE=ON
cmake --build "$root/build/win64-unicode" -j"$jobs"
(cd "$root/build/win64-unicode" && ctest --output-on-failure -j"$jobs")

# i686 narrow Debug, under 32-bit Wine: the class library's assertions run.
cmake -S "$root" -B "$root/build/win-debug" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DPELLAVIN_UNICODE=OFF
cmake --build "$root/build/win-debug" -j"$jobs"
(cd "$root/build/win-debug" && ctest --output-on-failure -j"$jobs")
