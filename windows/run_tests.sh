#!/usr/bin/env bash
# Runs the Windows build under Wine, on a display of its own:
#   1. every test suite (CTest, with Wine as the emulator),
#   2. the window: its layout checked with the desktop's text at 150%, and
#      a screenshot taken there (BUILD_DIR/windows-window-150.png); then at
#      100%: started with two files, its title looked for, a screenshot
#      taken (BUILD_DIR/windows-window.png), its run of those files checked;
#      again in German from the zip's folder, where it finds its catalogs
#      beside it (BUILD_DIR/windows-window-de.png),
#   3. the installer: installed silently for the user, the installed
#      program run, then removed again with its uninstaller.
#
#   windows/run_tests.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}

if [ -z "${TOSKAVEL_ON_XVFB:-}" ]; then
    TOSKAVEL_ON_XVFB=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

# A Wine prefix of the build's own.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One server for all the processes below (any left from an earlier run is
# stopped first), and Wine's own background processes started now, away from
# the pipes CTest reads (they would hold them open).
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k || true' EXIT
if [ ! -e "$WINEPREFIX/system.reg" ]; then
    echo "== Making the Wine prefix"
    wine wineboot -i >/dev/null 2>&1
fi
wine cmd /c exit >/dev/null 2>&1

# The desktop's text scale, as Windows keeps it (96 is 100%); new programs
# read it as they start. Set to 100% first, in case an earlier run stopped
# at 150%.
text_scale() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
text_scale 96

# A drive and a share of their own, empty, for windows_tests' drive root
# (T:\) and share (\\localhost\toskavel).
drive=$build/wine-drive-t share=$build/wine-share
rm -rf "$drive" "$share"
mkdir -p "$drive" "$share" "$WINEPREFIX/dosdevices/unc/localhost"
ln -sfn "$drive" "$WINEPREFIX/dosdevices/t:"
ln -sfn "$share" "$WINEPREFIX/dosdevices/unc/localhost/toskavel"
export TOSKAVEL_TEST_DRIVE='T:' TOSKAVEL_TEST_SHARE='\\localhost\toskavel'

# Runs a check of the window or the installer, and once more if it fails,
# after stopping every Wine process it may have left: as with the suites
# below, a rare failure of Wine's own must not fail the run, while a fault
# of ours fails both times (the first failure stays in the log).
once_more() {
    "$@" && return
    echo "run_tests.sh: $(basename "$1") failed; Wine's processes stopped, and it runs once more" >&2
    wineserver -k 2>/dev/null || true
    wineserver -p
    "$@"
}

echo "== Test suites under Wine"
# Wine on Xvfb passes no simulated key presses on to the window, so the
# window tests that type Tab are left to the Linux run (Enter is posted to
# its box there, see tests/window/press_enter_windows.cpp).
# A test that fails is run once more (its first failure stays in the log):
# Wine's own rare failures to start or end a program must not fail the run,
# while a fault of ours fails both times.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 120 --repeat until-pass:2 \
    -E '^(TabKey\.|Options\.TabReachesEveryOption$)'

echo "== The window with the desktop's text at 150% under Wine"
text_scale 144
(cd "$build/tests" &&
    "$here/wine_run.sh" ./window_tests.exe \
        --gtest_filter=FrameLayout.EveryTextFitsAtTheDesktopsFontSize)
once_more "$here/window_under_wine.sh" "$build/toskavel.exe" "$build/windows-window-150.png"
text_scale 96

echo "== The window under Wine"
once_more "$here/window_under_wine.sh" --run "$build/toskavel.exe" "$build/windows-window.png"
LANG=de_DE.UTF-8 once_more "$here/window_under_wine.sh" "$build"/dist/toskavel-*-windows-x64/toskavel.exe \
    "$build/windows-window-de.png"

echo "== The installer under Wine"
once_more "$here/installer_under_wine.sh" "$build"/dist/*-setup.exe
