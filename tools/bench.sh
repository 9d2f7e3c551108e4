#!/usr/bin/env bash
# Times opening the certificate choosers on stores of 100, 1,000 and 10,000
# certificates, beside the platform's floor for the same work, under Wine.
#   bash tools/bench.sh [--arch i686|x86_64] [--unicode] [--runs N] [--idle-passes N]
# Builds pellavin_bench in the Windows tree of the configuration (build/win
# for i686, the default; build/win64 for x86_64; with --unicode the wide
# trees build/win-unicode and build/win64-unicode; Release), runs it in a Wine
# prefix of its own (bench-prefix in that tree), prints the figures and
# writes bench/opening.csv there. It prints targets beside the figures
# and asserts none of them: the status is non-zero only when the build fails
# or a run did not show what it should (every row, column and text).
# PELLAVIN_JOBS sets how many compilers run at once (default: nproc).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/arch.sh
source "$root/tools/arch.sh"
build=$arch_build
unicode=OFF
if [ "${1:-}" = "--unicode" ]; then
    unicode=ON
    build=$arch_build-unicode
    shift
fi
jobs=${PELLAVIN_JOBS:-$(nproc)}
prefix=$build/bench-prefix
out=$build/bench
started=$(date +%s)

# Wine's Z: drive is the Unix root.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$arch_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DPELLAVIN_UNICODE="$unicode" >/dev/null
cmake --build "$build" -j"$jobs" --target pellavin_bench
built=$(date +%s)

mkdir -p "$out"
# Other work on the machine moves the figures; its load is printed beside them.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
"$root/tools/wine-run.sh" "$prefix" "$(winpath "$build/tools/bench/pellavin_bench.exe")" \
    --csv "$(winpath "$out/opening.csv")" "$@" || status=$?

finished=$(date +%s)
echo "bench.sh: host load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo "bench.sh: $arch, wide characters $unicode, build $((built - started)) s, benchmark $((finished - built)) s; figures in $out/opening.csv"
exit "$status"
