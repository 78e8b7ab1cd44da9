#!/usr/bin/env bash
# The Wine prefix of one run of the windows suite, made before its first test and ended after its
# last, so that no test pays for Wine's first start (10-20 s, building the prefix).
#
#   wine_prefix.sh start    a fresh prefix in $WINEPREFIX and its wineserver, kept running
#   wine_prefix.sh stop     ends the wineserver and every Windows program left in the prefix
#
# The server starts here on the real clock: started by a game under a slowed clock, every later
# Wine start would take minutes.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=-all
# Wine would copy the Start-menu entries of what the tests install into this machine's menus.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
unset LD_PRELOAD FAKETIME
keeper="$WINEPREFIX.keeper"
case "${1:-}" in
  start)
    # What an earlier run left behind, if it was stopped before its end.
    "$0" stop
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # The server and the programs Wine starts beside the first one stay: none may hold on to
    # the test runner's output.
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # A prefix from "the future", as a pinned clock sees it, is not rebuilt.
    echo disable >"$WINEPREFIX/.update-timestamp"
    # Wine's desktop process ends a moment after the last Windows program, and a game started
    # in that moment finds no desktop to open its window on: a console program waiting on a
    # pipe keeps one Windows program running for the whole suite.
    mkfifo "$keeper.fifo"
    sleep 3600 >"$keeper.fifo" 2>/dev/null &
    echo $! >"$keeper.pid"
    wine cmd /c "set /p line=" <"$keeper.fifo" >/dev/null 2>&1 &
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    [ -f "$keeper.pid" ] && kill "$(cat "$keeper.pid")" 2>/dev/null || true
    rm -f "$keeper.pid" "$keeper.fifo"
    ;;
  *) echo "usage: wine_prefix.sh start|stop" >&2; exit 2 ;;
esac
