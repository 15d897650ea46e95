#!/usr/bin/env bash
# Installs Toskavel silently for the current (Wine) user, checks the files
# (the catalogs among them), the Start-menu entry and the installed
# command-line program, then uninstalls it and checks that nothing is left.
#
#   windows/installer_under_wine.sh toskavel-...-setup.exe
set -euo pipefail

setup=$1
user_dir=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
install_dir=$(winepath -u "$user_dir\\Programs\\Toskavel")
start_menu=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")

fail() { echo "installer: $*" >&2; exit 1; }

wine "$setup" /S
for f in toskavel.exe toskavel-batch.exe uninstall.exe locale/de/LC_MESSAGES/toskavel.mo \
         locale/de/LC_MESSAGES/wxstd.mo; do
    [ -f "$install_dir/$f" ] || fail "$f was not installed into $install_dir"
done
[ -f "$start_menu/Toskavel.lnk" ] || fail "no Start-menu entry in $start_menu"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Toskavel' /v UninstallString \
    >/dev/null 2>&1 || fail "the uninstaller is not registered for the user"
version=$(wine "$install_dir/toskavel-batch.exe" --version | tr -d '\r')
echo "installed into $install_dir: $version"
# Its catalogs lie beside it: a refusal under a German locale reads in German.
echo "installed program under LANG=de_DE.UTF-8: $(LANG=de_DE.UTF-8 wine \
    "$install_dir/toskavel-batch.exe" --width 0 --height 1 . . 2>&1 | tr -d '\r')"

# _?= runs the uninstaller in place, so that waiting for it works.
wine "$install_dir/uninstall.exe" /S "_?=$(winepath -w "$install_dir")"
rm -f "$install_dir/uninstall.exe"  # run in place, it cannot remove itself
[ ! -e "$install_dir/toskavel.exe" ] || fail "the uninstaller left toskavel.exe"
[ ! -e "$install_dir/locale" ] || fail "the uninstaller left the catalogs"
[ ! -e "$start_menu/Toskavel.lnk" ] || fail "the uninstaller left the Start-menu entry"
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Toskavel' >/dev/null 2>&1; then
    fail "the uninstaller left its registry key"
fi
echo "uninstalled"
