#!/usr/bin/env bash
# Builds orvistan.exe and runs it in a Wine prefix of its own (run-prefix in
# the build tree) whose local machine "My" store is seeded once with demo
# certificates.
#   bash tools/run.sh [--arch i686|x86_64]
# i686, the 32-bit program, is the default and builds in build/win; x86_64
# builds the 64-bit program in build/win64 and runs it under 64-bit Wine.
# With DISPLAY set the program opens there and the script waits for it.
# Without DISPLAY a virtual X server is started, tour.exe clicks through the
# dialogs and the screenshots land in screenshots in the build tree: the
# English ones, and the selection dialog in German and Arabic (picker-de.png,
# picker-ar.png), shown by the host built with every translation under those
# user languages, each in a prefix of its own; then the ready-made chooser of
# chooser_demo.exe (visual styles, expired and not yet valid rows) at 96 DPI
# and, in a prefix of its own, at 144 DPI: as it opens, every row selected,
# searched, sorted by Expiration descending and made larger by its size grip.
# PELLAVIN_JOBS sets how many compilers run at once (default: nproc).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/arch.sh
source "$root/tools/arch.sh"
build=$arch_build
prefix=$build/run-prefix
shots=$build/screenshots
programs=$build/pellavin-programs.sh
# The prefix must draw; this is read only when wine-run.sh makes it.
export PELLAVIN_GRAPHICS=x11

say() { echo "run.sh: $*"; }
die() {
    echo "run.sh: error: $*" >&2
    exit 1
}

# Wine's Z: drive is the Unix root.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

stop_wineserver() {
    if [ -d "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    fi
}

# Each run gets a fresh wineserver: one left from an earlier run may still talk
# to an X server that is gone, and every capture would come out black.
in_prefix() {
    stop_wineserver
    "$root/tools/wine-run.sh" "$prefix" "$@"
}

# Sets orvistan_exe, orvistan_languages_exe, seed_store_exe, tour_exe and
# chooser_demo_exe from what CMake wrote.
orvistan_exe=
orvistan_languages_exe=
seed_store_exe=
tour_exe=
chooser_demo_exe=
load_programs() {
    [ -f "$programs" ] || die "$programs is missing: is demo/ in the build?"
    # shellcheck source=/dev/null
    source "$programs"
    local name
    for name in orvistan_exe orvistan_languages_exe seed_store_exe tour_exe chooser_demo_exe; do
        if [ -z "${!name}" ] || [ ! -f "${!name}" ]; then
            die "${name%_exe}.exe has not been built"
        fi
    done
}

seed_once() {
    if [ -f "$prefix/.pellavin-seeded" ]; then
        return
    fi
    say "seeding the \"My\" store of $prefix"
    in_prefix "$(winpath "$seed_store_exe")"
    touch "$prefix/.pellavin-seeded"
}

# Runs inside the virtual X server: the tour on a virtual desktop, which draws
# the frames and captions that a bare X server leaves out.
# The selection dialog in other languages comes after the English tour, each
# language under its user language (Wine's follows LC_ALL) in its own prefix.
tour_result() { cat "$shots/tour-result.txt" 2>/dev/null || echo "none"; }
if [ "${1:-}" = "--tour-inside-xvfb" ]; then
    load_programs
    seed_once
    in_prefix explorer /desktop=shot,1024x768 "$(winpath "$tour_exe")" \
        "$(winpath "$orvistan_exe")" "$(winpath "$shots")"
    [ "$(tour_result)" = "0" ] || exit 0
    stop_wineserver
    for language in de:de_DE.UTF-8 ar:ar_SA.UTF-8; do
        tag=${language%%:*}
        export PELLAVIN_LC_ALL=${language#*:}
        prefix=$build/run-prefix-$tag
        seed_once
        in_prefix explorer /desktop=shot,1024x768 "$(winpath "$tour_exe")" \
            "$(winpath "$orvistan_languages_exe")" "$(winpath "$shots")" "$tag"
        stop_wineserver
        [ "$(tour_result)" = "0" ] || exit 0
    done
    unset PELLAVIN_LC_ALL
    prefix=$build/run-prefix
    in_prefix explorer /desktop=shot,1024x768 "$(winpath "$tour_exe")" --chooser \
        "$(winpath "$chooser_demo_exe")" "$(winpath "$shots")" chooser-96dpi
    stop_wineserver
    # The system DPI is set when a prefix is made: 144 DPI has a prefix of its own.
    prefix=$build/run-prefix-144dpi
    PELLAVIN_DPI=144 in_prefix explorer /desktop=shot,1024x768 "$(winpath "$tour_exe")" \
        --chooser "$(winpath "$chooser_demo_exe")" "$(winpath "$shots")" chooser-144dpi
    stop_wineserver
    exit 0
fi

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$arch_toolchain" \
    -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"${PELLAVIN_JOBS:-$(nproc)}" --target orvistan orvistan_languages seed_store tour \
    chooser_demo
load_programs

if [ -n "${DISPLAY:-}" ]; then
    seed_once
    say "starting orvistan.exe on $DISPLAY"
    in_prefix "$(winpath "$orvistan_exe")"
    exit 0
fi

say "no DISPLAY: touring the $arch orvistan.exe under a virtual X server"
mkdir -p "$shots"
rm -f "$shots"/*.bmp "$shots"/*.png "$shots"/tour-result*.txt
# The tour times out by itself; this bounds a tour that crashes and leaves
# orvistan.exe's windows holding the virtual desktop open.
status=0
timeout --kill-after=10 600 xvfb-run -a -s "-screen 0 1024x768x24" \
    bash "$root/tools/run.sh" --arch "$arch" --tour-inside-xvfb || status=$?
stop_wineserver
[ "$status" -eq 0 ] || die "the virtual X server run failed with status $status"

pictures="main picker picker-multi viewer picker-de picker-ar"
for dpi in 96 144; do
    for shot in "" -selected -searched -sorted -resized; do
        pictures="$pictures chooser-${dpi}dpi$shot"
    done
done
# Pictures taken before a failure are kept, to show how far the tour came.
for name in $pictures; do
    if [ -f "$shots/$name.bmp" ]; then
        convert "$shots/$name.bmp" "$shots/$name.png"
        rm -f "$shots/$name.bmp"
    fi
done
result=$(tour_result)
rm -f "$shots/tour-result.txt"
[ "$result" = "0" ] || die "the tour failed (result: $result); pictures so far are in $shots"
for tour in chooser-96dpi chooser-144dpi; do
    result=$(cat "$shots/tour-result-$tour.txt" 2>/dev/null || echo "none")
    rm -f "$shots/tour-result-$tour.txt"
    [ "$result" = "0" ] || die "the tour of $tour failed (result: $result); pictures so far are in $shots"
done

say "screenshots:"
for name in $pictures; do
    [ -f "$shots/$name.png" ] || die "the tour left no $name picture"
    echo "  $shots/$name.png"
done
