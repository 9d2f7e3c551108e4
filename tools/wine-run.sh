#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the project's own.
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made on first use with the null graphics driver, so no display
# is needed; set PELLAVIN_GRAPHICS=x11 before the first use for a prefix that
# draws on a display. One wineserver is kept alive between runs.
# LC_ALL and TZ are pinned; PELLAVIN_LC_ALL and PELLAVIN_TZ choose others.
# PELLAVIN_WINEARCH=win64 makes a 64-bit prefix, which runs 64-bit and 32-bit
# programs; the default, win32, a 32-bit one. A prefix keeps the architecture
# it was made with.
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
        echo "wine-run.sh: making the Wine prefix $prefix failed: $what exited with status $status:" >&2
        cat "$log" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

if [ ! -f "$prefix/.pellavin-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.pellavin-ready" ]; then
        prepare "wineboot --init" env LC_ALL="$locale" wineboot --init
        prepare "choosing the graphics driver (reg add)" env LC_ALL="$locale" \
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "${PELLAVIN_GRAPHICS:-null}" /f
        prepare "wineserver -w" wineserver -w
        touch "$prefix/.pellavin-ready"
    fi
    flock -u 9
    exec 9>&-
fi

# Start the server and the prefix's background processes away from our output:
# they outlive the program, and a pipe they hold open would keep whoever reads
# our output waiting until they exit.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
env LC_ALL="$locale" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
exec env LC_ALL="$locale" wine "$@"
