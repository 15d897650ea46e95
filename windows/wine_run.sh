#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine, with
# plain line ends on its standard output (GoogleTest's list of tests is read
# line by line) and its own exit status.
set -o pipefail
export WINEDEBUG=${WINEDEBUG:--all}
wine "$@" | tr -d '\r'
