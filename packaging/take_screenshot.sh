#!/usr/bin/env bash
# Takes the screenshot the AppStream file shows: the window as a user sees it
# before a run, folders chosen and a size typed, under Xvfb.
#
# Usage: packaging/take_screenshot.sh BUILD_DIR OUTPUT_PNG
# Needs xvfb-run, xwininfo (x11-utils), xdotool and import (imagemagick).
set -euo pipefail
build=$(realpath "$1")
output=$(realpath -m "$2")

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
# The folders are only shown, never used, so they need not exist.
cat > "$home/.config/toskavel.conf" <<CONF
Source=/home/ana/Pictures/Holiday 2026
Destination=/home/ana/Pictures/Holiday 2026 (small)
Width=1600
Height=1200
Mode=0
KeepProportions=1
OnlyShrink=1
CONF

cat > "$home/capture.sh" <<'CAPTURE'
"$1"/toskavel &
program=$!
for _ in $(seq 50); do
    window=$(xwininfo -root -tree | grep -m1 '"Toskavel": (' | awk '{print $1}')
    [ -n "$window" ] && break
    sleep 0.2
done
sleep 1
# The cursor to the end of the Source box, so that its text is not shown selected.
xdotool windowfocus --sync "$window" key End
sleep 0.5
import -window "$window" "$2"
kill $program
CAPTURE
HOME=$home XDG_CONFIG_HOME=$home/.config LANG=C.UTF-8 \
    xvfb-run -a -s '-screen 0 1024x768x24' bash "$home/capture.sh" "$build" "$output"
echo "$output"
