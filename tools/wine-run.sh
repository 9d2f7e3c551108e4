#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the project's own.
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made on first use with the null graphics driver, so no display
# is needed; set PELLAVIN_GRAPHICS=x11 before the first use for a prefix that
# draws on a display. One wineserver is kept alive between runs.
# LC_ALL and TZ are pinned; PELLAVIN_LC_ALL and PELLAVIN_TZ choose others.
# PELLAVIN_WINEARCH=win64 makes a 64-bit prefix, which runs 64-bit and 32-bit
# programs; the default, win32, a 32-bit one. A prefix keeps the architecture
# it was made with. PELLAVIN_DPI (default 96) is the system DPI that a prefix
# is made with (LogPixels), which a DPI-aware program gets.
set -euo pipefail

prefix=$1
shift

export WINEPREFIX=$prefix
export WINEARCH=${PELLAVIN_WINEARCH:-win32}
export WINEDEBUG=${PELLAVIN_WINEDEBUG:--all}
# Without this a crash starts the debugger, which hangs for minutes.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
# Handed to Wine through env: the host may lack the locale, and bash would
# complain if it were set here.
locale=${PELLAVIN_LC_ALL:-en_US.UTF-8}
export TZ=${PELLAVIN_TZ:-UTC}

# Runs a step of making the prefix with its output kept aside; shows that
# output and what failed if the step fails, and stops.
prepare() {
    local what=$1 log status
    shift
    log=$(mktemp)
    status=0
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "wine-run.sh: making the Wine prefix ${making:-$prefix} failed: $what exited with status $status:" >&2
        cat "$log" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

# Makes a prefix from scratch in the folder given. A wineserver that dies under
# load before it saves the registry leaves a prefix whose windows, stores and
# viewer fail although every step succeeded: such a prefix is made once more.
make_prefix() {
    local making=$1 attempt
    for attempt in 1 2; do
        prepare "wineboot --init" env WINEPREFIX="$making" LC_ALL="$locale" wineboot --init
        prepare "choosing the graphics driver (reg add)" env WINEPREFIX="$making" LC_ALL="$locale" \
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f
        if [ "$dpi" != 96 ]; then
            local key
            for key in 'HKCU\Control Panel\Desktop' 'HKCU\Software\Wine\Fonts' \
                'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
                prepare "setting the DPI (reg add $key)" env WINEPREFIX="$making" LC_ALL="$locale" \
                    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f
            done
        fi
        prepare "wineserver -w" env WINEPREFIX="$making" wineserver -w
        if grep -q '^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\]' "$making/system.reg" 2>/dev/null; then
            touch "$making/.pellavin-ready"
            return
        fi
        if [ "$attempt" -eq 2 ]; then
            echo "wine-run.sh: making the Wine prefix $making failed: its registry was not saved" >&2
            exit 1
        fi
        env WINEPREFIX="$making" wineserver -k >/dev/null 2>&1 || true
        rm -rf "$making"
    done
}

# Runs a command holding the lock of a prefix.
locked() {
    local dir=$1
    shift
    mkdir -p "$(dirname "$dir")"
    (
        flock 9
        [ -f "$dir/.pellavin-ready" ] || "$@"
    ) 9>"$dir.lock"
}

# A prefix is half a gigabyte (more on 64-bit) of files that come out the same
# for every prefix of one architecture, graphics driver and locale. So one is
# made as a template under PELLAVIN_WINE_TEMPLATES (by default beside the
# prefix) and the others are hard-linked copies of it; the registry, which
# Wine rewrites, is copied for each.
clone_prefix() {
    local template=$1 dir=$2 reg
    rm -rf "$dir.new"
    if ! cp -al "$template" "$dir.new" 2>/dev/null; then
        rm -rf "$dir.new"
        make_prefix "$dir"
        return
    fi
    for reg in "$dir.new"/*.reg; do
        cp --remove-destination "$template/${reg##*/}" "$reg"
    done
    mv "$dir.new" "$dir"
}

graphics=${PELLAVIN_GRAPHICS:-null}
dpi=${PELLAVIN_DPI:-96}
if [ ! -f "$prefix/.pellavin-ready" ]; then
    templates=${PELLAVIN_WINE_TEMPLATES:-$(dirname "$prefix")/wine-templates}
    template=$templates/$WINEARCH-$graphics-$locale-${dpi}dpi
    # Only the registry tells prefixes of two locales apart, and Wine rewrites
    # its locale keys at the first start under another locale: so a template of
    # another locale is a hard-linked copy of the en_US one of the same DPI,
    # not a gigabyte of its own.
    base=$templates/$WINEARCH-$graphics-en_US.UTF-8-${dpi}dpi
    if [ "$template" = "$base" ]; then
        locked "$template" make_prefix "$template"
    else
        locale=en_US.UTF-8 locked "$base" make_prefix "$base"
        locked "$template" clone_prefix "$base" "$template"
    fi
    locked "$prefix" clone_prefix "$template" "$prefix"
fi

# Start the server and the prefix's background processes away from our output:
# they outlive the program, and a pipe they hold open would keep whoever reads
# our output waiting until they exit.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
env LC_ALL="$locale" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
exec env LC_ALL="$locale" wine "$@"
