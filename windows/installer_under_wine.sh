#!/usr/bin/env bash
# Installs Toskavel silently for the current (Wine) user, checks the files
# (the catalogs among them), the Start-menu entry, Explorer's "Resize with
# Toskavel" for every image extension of the installer's list and for
# folders, the Send to entry and the installed command-line program, then
# uninstalls it and checks that nothing is left: no file, no key it made.
#
#   windows/installer_under_wine.sh toskavel-...-setup.exe
set -euo pipefail

setup=$1
user_dir=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
install_dir=$(winepath -u "$user_dir\\Programs\\Toskavel")
app_data=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
start_menu=$(winepath -u "$app_data\\Microsoft\\Windows\\Start Menu\\Programs")
send_to=$(winepath -u "$app_data\\Microsoft\\Windows\\SendTo")
classes='HKCU\Software\Classes'
extensions=$(sed -n 's/^ *!insertmacro ${DO} //p' "$(dirname "$0")/toskavel.nsi")

fail() { echo "installer: $*" >&2; exit 1; }
present() { wine reg query "$1" >/dev/null 2>&1; }

# The keys that hold Explorer's entries (an extension's, the folders').
menu_keys() {
    for extension in $extensions; do
        echo "$classes\\SystemFileAssociations\\.$extension"
    done
    echo "$classes\\Directory"
}

[ -n "$extensions" ] || fail "no extensions found in toskavel.nsi"
there_before=$(for key in $(menu_keys) "$classes\\SystemFileAssociations"; do
    if present "$key"; then echo "$key"; fi
done)

wine "$setup" /S
for f in toskavel.exe toskavel-batch.exe uninstall.exe locale/de/LC_MESSAGES/toskavel.mo \
         locale/de/LC_MESSAGES/wxstd.mo; do
    [ -f "$install_dir/$f" ] || fail "$f was not installed into $install_dir"
done
[ -f "$start_menu/Toskavel.lnk" ] || fail "no Start-menu entry in $start_menu"
[ -f "$send_to/Toskavel.lnk" ] || fail "no Send to entry in $send_to"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Toskavel' /v UninstallString \
    >/dev/null 2>&1 || fail "the uninstaller is not registered for the user"
for key in $(menu_keys); do
    entry=$(wine reg query "$key\\shell\\Toskavel" /ve 2>/dev/null | tr -d '\r') ||
        fail "no Explorer entry under $key"
    [[ $entry == *"Resize with Toskavel"* ]] || fail "$key\\shell\\Toskavel reads: $entry"
    command=$(wine reg query "$key\\shell\\Toskavel\\command" /ve 2>/dev/null | tr -d '\r') ||
        fail "no command under $key\\shell\\Toskavel"
    [[ $command == *'toskavel.exe" "%1"'* ]] || fail "$key runs: $command"
done
echo "Explorer's entry for $(echo $extensions | wc -w) extensions and folders, and Send to"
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
[ ! -e "$send_to/Toskavel.lnk" ] || fail "the uninstaller left the Send to entry"
if present 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Toskavel'; then
    fail "the uninstaller left its registry key"
fi
for key in $(menu_keys) "$classes\\SystemFileAssociations"; do
    if present "$key\\shell\\Toskavel"; then
        fail "the uninstaller left $key\\shell\\Toskavel"
    fi
    if ! grep -qxF "$key" <<<"$there_before" && present "$key"; then
        fail "the uninstaller left $key, which it made"
    fi
done
echo "uninstalled"
