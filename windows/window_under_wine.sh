#!/usr/bin/env bash
# Starts the Windows program under Wine (on the current X display) with two
# image files, as Explorer's "Send to" does, waits for a top-level window
# titled "Toskavel", takes a screenshot of it, then starts the program again
# with a third file: that start must hand it to the open window and end,
# leaving one window. Closes the program again.
#
#   windows/window_under_wine.sh toskavel.exe SCREENSHOT.png
set -euo pipefail

exe=$1 shot=$2
photos=$(mktemp -d)
trap 'rm -rf "$photos"' EXIT
for name in beach forest third; do
    convert -size 320x240 plasma:fractal "$photos/$name.jpg"
done

# The program's windows shown on the display.
shown_windows() {
    xwininfo -root -tree 2>/dev/null | awk '/"Toskavel"/ { print $1 }' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done
}

wine "$exe" "$(winepath -w "$photos/beach.jpg")" "$(winepath -w "$photos/forest.jpg")" &
program=$!

window=
for _ in $(seq 120); do
    window=$(shown_windows | head -n 1 || true)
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

status=0
timeout 30 wine "$exe" "$(winepath -w "$photos/third.jpg")" || status=$?
sleep 2
windows=$(shown_windows | wc -l)
kill "$program"
wait "$program" 2>/dev/null || true
# The next start (another language's) must find no window still holding
# the place, or it would hand its files over to this one.
for _ in $(seq 40); do
    [ -z "$(shown_windows)" ] && break
    sleep 0.25
done
[ -z "$(shown_windows)" ] || wineserver -k
if [ "$status" != 0 ] || [ "$windows" != 1 ]; then
    echo "a second start ended with $status and left $windows windows (expected 0 and 1)" >&2
    exit 1
fi
echo "a second start handed its file to the open window"
