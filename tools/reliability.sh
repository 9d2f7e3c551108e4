#!/usr/bin/env bash
# The reliability run: builds the Windows tree, runs every reliability test at
# full size, each in a process of its own so that a crash loses only that
# test, and prints the figures.
#   tools/reliability.sh [--arch i686|x86_64] [BUILD_DIR]
# i686, the 32-bit program, is the default; BUILD_DIR defaults to
# build/reliability for i686 and build/reliability64 for x86_64.
# PELLAVIN_RELIABILITY_SEED repeats a random run (default: a fresh seed, printed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/arch.sh
source "$root/tools/arch.sh"
default_build=$root/build/reliability
[ "$arch" = i686 ] || default_build=$root/build/reliability64
build=$(realpath -m "${1:-$default_build}")
prefix=$build/wineprefix

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$arch_toolchain" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$build" --target help | grep -w reliability_tests >/dev/null; then
    echo "reliability.sh: no reliability_tests target; tests/CMakeLists.txt must list the" \
         "reliability folder" >&2
    exit 2
fi
cmake --build "$build" -j"$(nproc)" --target reliability_tests >/dev/null
exe=$(find "$build" -name reliability_tests.exe -print -quit)

# Full size. CTest runs the large store and the showings at this size too, the
# random test with 25 stores of 40.
export PELLAVIN_RELIABILITY_ROWS=10000
export PELLAVIN_RELIABILITY_SHOWINGS=200
export PELLAVIN_RELIABILITY_ROUNDS=100
export PELLAVIN_RELIABILITY_CERTIFICATES=60
export PELLAVIN_RELIABILITY_LOG_CASES=1
export PELLAVIN_RELIABILITY_SEED=${PELLAVIN_RELIABILITY_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}

logs=$build/reliability-logs
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t tests < <("$root/tools/wine-run.sh" "$prefix" "$exe" --gtest_list_tests 2>/dev/null |
    tr -d '\r' | awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
if [ "${#tests[@]}" -eq 0 ]; then
    echo "reliability.sh: $exe listed no tests" >&2
    exit 1
fi

passed=0 failed=0 crashed=0
run() { # run NAME TZ
    local name=$1 zone=$2 log="$logs/$1.$(echo "$2" | tr / -).log" rc=0
    PELLAVIN_TZ=$zone timeout 1800 "$root/tools/wine-run.sh" "$prefix" "$exe" \
        --gtest_filter="$name" --gtest_color=no >"$log" 2>&1 || rc=$?
    case $rc in
        0) passed=$((passed + 1)); status=passed ;;
        1) failed=$((failed + 1)); status=FAILED ;;
        124) crashed=$((crashed + 1)); status="HUNG (killed after 30 min)" ;;
        *) crashed=$((crashed + 1)); status="CRASHED (exit $rc)" ;;
    esac
    printf '  %-62s %-16s %s\n' "$name" "$zone" "$status"
    if [ "$rc" -gt 1 ]; then
        printf '      in case: %s\n' "$(tr -d '\r' <"$log" | sed -n 's/^\[ CASE     \] //p' | tail -1)"
    fi
}

echo "Reliability tests ($arch), seed $PELLAVIN_RELIABILITY_SEED:"
for name in "${tests[@]}"; do
    run "$name" UTC
    # West of UTC, 00:30 UTC on the first of a month is still the day before.
    case $name in HostileCorpus.*) run "$name" America/New_York ;; esac
done

figure() { # the sum of a figure over every log; 0 when no test reported it
    cat "$logs"/*.log | tr -d '\r' | awk -v key="$1" '$1 == "[" && $2 == "FIGURE" && $4 == key { s += $5 }
        END { printf "%.10g", s }'
}

corpus=$(figure corpus-cases) sets=$(figure column-set-cases) random=$(figure random-certificates)
rows=$(figure large-store-rows) showings=$(figure showings) lifetime=$(figure lifetime-cases)
cat <<EOF

Figures
  cases tried                         $(awk "BEGIN { print $corpus + $sets + $random + $rows + $showings + $lifetime }")
    hostile certificate cases         $corpus (in UTC and west of UTC)
    the whole corpus, column sets     $sets (in UTC and west of UTC)
    random certificates               $random in $(figure random-rounds) dialogs, seed $PELLAVIN_RELIABILITY_SEED
    rows of the large store           $rows, shown after $(figure large-store-seconds-until-shown) s, closed after $(figure large-store-seconds-in-all) s
    showings in one process           $showings
    store changed under the dialog    $lifetime
  tests passed / failed / crashed     $passed / $failed / $crashed
  stores left with live references    $(figure stores-with-live-references)
  growth over the $showings showings, after a warm-up:
    GDI objects                       $(figure gdi-object-growth) (from $(figure gdi-objects-before))
    windows                           $(figure window-growth)
    committed private bytes           $(figure committed-byte-growth) (from $(figure committed-bytes-before))
    heap bytes in use                 $(figure heap-byte-growth) (from $(figure heap-bytes-before))
Logs: $logs
EOF
[ "$failed" -eq 0 ] && [ "$crashed" -eq 0 ]
