#!/usr/bin/env bash
# Starts the Windows program under Wine (on the current X display) with two
# image files, as Explorer's "Send to" does, waits for a top-level window
# titled "Toskavel" and takes a screenshot of it. With --run, its start
# button then runs the selection: copies of exactly those two files must
# appear next to them. Then the program is started again with a third file:
# that start must hand it to the open window and end, leaving one window
# (whose next run, with --run, copies only the third file). Closes the
# program again.
#
#   windows/window_under_wine.sh [--run] toskavel.exe SCREENSHOT.png
#
# --run clicks the start button, which the layout puts in the window's
# bottom right corner, above the status bar.
set -euo pipefail

run=
if [ "$1" = --run ]; then
    run=1
    shift
fi
exe=$1 shot=$2
photos=$(mktemp -d)
settings='HKCU\Software\toskavel'
cleanup() {
    rm -rf "$photos"
    [ -z "$run" ] || wine reg delete "$settings" /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
for name in beach forest third; do
    convert -size 320x240 plasma:fractal "$photos/$name.jpg"
done

# The program's windows shown on the display.
shown_windows() {
    xwininfo -root -tree 2>/dev/null | awk '/"Toskavel"/ { print $1 }' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done
}

# The copies of a run next to the originals, named "{name} (WxH)".
copies() { find "$photos" -name '* (*x*).jpg' -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }

# Waits until the copies are `wanted`, for at most a minute.
wait_for_copies() {
    for _ in $(seq 120); do
        [ "$(copies)" = "$1" ] && return 0
        sleep 0.5
    done
    echo "the copies next to the originals are \"$(copies)\", not \"$1\"" >&2
    return 1
}

# Clicks the start button: its centre lies about 54 pixels left of the
# window's right edge and 39 above its bottom (Wine on Xvfb passes on no
# simulated key presses, so Enter cannot stand in).
click_start() {
    local width height
    width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
    height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
    xdotool mousemove --window "$window" $((width - 54)) $((height - 39)) click 1
}

if [ -n "$run" ]; then
    # The size a run makes (the boxes are empty at first), as if the user
    # had left it so.
    wine reg add "$settings" /v Width /t REG_SZ /d 32 /f >/dev/null 2>&1
    wine reg add "$settings" /v Height /t REG_SZ /d 24 /f >/dev/null 2>&1
    wine reg add "$settings" /v Mode /t REG_DWORD /d 0 /f >/dev/null 2>&1
fi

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

# Ends the program, and waits until its window is gone: the next start
# (another language's) must find no window still holding the place, or it
# would hand its files over to this one.
stop() {
    kill "$program"
    wait "$program" 2>/dev/null || true
    for _ in $(seq 40); do
        [ -z "$(shown_windows)" ] && break
        sleep 0.25
    done
    [ -z "$(shown_windows)" ] || wineserver -k
}

if [ -n "$run" ]; then
    click_start
    wait_for_copies "beach (32x24).jpg forest (32x24).jpg " || { stop; exit 1; }
    echo "its run copied the two files it was started with"
fi

status=0
timeout 30 wine "$exe" "$(winepath -w "$photos/third.jpg")" || status=$?
sleep 2
windows=$(shown_windows | wc -l)
if [ "$status" != 0 ] || [ "$windows" != 1 ]; then
    echo "a second start ended with $status and left $windows windows (expected 0 and 1)" >&2
    stop
    exit 1
fi
if [ -n "$run" ]; then
    click_start
    wait_for_copies "beach (32x24).jpg forest (32x24).jpg third (32x24).jpg " || { stop; exit 1; }
    echo "a second start handed its file to the open window, whose next run copied it alone"
else
    echo "a second start handed its file to the open window"
fi
stop
