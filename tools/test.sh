#!/usr/bin/env bash
# Builds and runs every test: the Windows-free rules natively (with sanitizers),
# then the Windows build under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/tools/setup.sh"

cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$root/build/native" -j"$jobs"
(cd "$root/build/native" && ctest --output-on-failure -j"$jobs")

cmake -S "$root" -B "$root/build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/win" -j"$jobs"
(cd "$root/build/win" && ctest --output-on-failure -j"$jobs")
