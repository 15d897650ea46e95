#!/usr/bin/env bash
# Starts the Windows program under Wine (on the current X display), waits
# for a top-level window titled "Toskavel", takes a screenshot of it and
# closes the program again.
#
#   windows/window_under_wine.sh toskavel.exe SCREENSHOT.png
set -euo pipefail

exe=$1 shot=$2
wine "$exe" &
program=$!

window=
for _ in $(seq 120); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Toskavel"/ { print $1; exit }')
    [ -n "$window" ] && break
    if ! kill -0 "$program" 2>/dev/null; then
        echo "toskavel.exe ended before showing its window" >&2
        exit 1
    fi
    sleep 0.5
done
if [ -z "$window" ]; then
    echo "no window titled \"Toskavel\" appeared within a minute" >&2
    kill "$program"
    exit 1
fi
sleep 2  # let it finish painting
import -window "$window" -frame "$shot"
echo "window $window titled \"Toskavel\"; screenshot in $shot"
kill "$program"
wait "$program" 2>/dev/null || true
