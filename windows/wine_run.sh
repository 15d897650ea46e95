#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine, with
# plain line ends on its standard output (GoogleTest's list of tests is read
# line by line) and its own exit status.
#
# Now and then a program under Wine does all its work and then never exits
# (a few starts in a hundred here, with the test programs; never seen on
# Windows): one that has not ended within 40 s (the longest test takes under
# 10) is started once more, and only the last start's output is passed on.
set -o pipefail
export WINEDEBUG=${WINEDEBUG:--all}
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
    timeout -k 5 40 wine "$@" >"$output"
    status=$?
    [ "$status" = 124 ] || break
    echo "wine_run.sh: $1 did not end within 40 s; started again" >&2
done
tr -d '\r' <"$output"
exit "$status"
