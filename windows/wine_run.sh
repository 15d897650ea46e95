#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine, with
# plain line ends on its standard output (GoogleTest's list of tests is read
# line by line) and its own exit status.
#
# Wine itself now and then fails a start, never seen on Windows: a program
# does all its work and then never exits (a few starts in a hundred here), or
# Wine dies before the program prints anything (once in CI: a failure within
# 0.02 s, with nothing on either output). Such a start is made again, up to
# three times in all, and only the last start's output is passed on. A test
# program always prints GoogleTest's header first, so a start that printed
# nothing never ran a test. The longest test takes under 10 s.
set -o pipefail
export WINEDEBUG=${WINEDEBUG:--all}
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2 3; do
    timeout -k 5 40 wine "$@" >"$output"
    status=$?
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        echo "wine_run.sh: $1 did not end within 40 s; started again" >&2
    elif [ "$status" != 0 ] && [ ! -s "$output" ]; then
        echo "wine_run.sh: $1 ended with status $status before printing anything; started again" >&2
    else
        break
    fi
done
tr -d '\r' <"$output"
exit "$status"
