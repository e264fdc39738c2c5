#!/bin/sh
# Runs a Windows program under Wine, for a build's tests and examples:
#
#   wine.sh PREFIX DLL_DIRS WINE PROGRAM [ARGUMENT...]
#
# PREFIX is the build's own Wine prefix, made on first use (under a lock,
# since ctest starts programs in parallel); DLL_DIRS, colon-separated, hold
# the C++ run time's DLLs, searched after the program's own directory and
# any WINEPATH already set. Wine's diagnostics are off, so that a program's
# output is its own. The program's exit status is this script's.
set -eu
prefix=$1
dll_dirs=$2
wine=$3
shift 3

WINEPREFIX=$prefix
WINEDEBUG=-all
WINEPATH="${WINEPATH:+$WINEPATH;}$(printf '%s' "$dll_dirs" | tr ':' ';')"
export WINEPREFIX WINEDEBUG WINEPATH

# Made once, with its output kept apart: Wine reports the prefix it sets up.
ready=$prefix/.zarvo-orvel-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot --init >"$prefix.log" 2>&1 || {
        cat "$prefix.log" >&2
        exit 1
      }
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
