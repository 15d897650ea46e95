#!/usr/bin/env bash
# Installs the Debian package with apt as a user would, tries what it
# installed, removes it again and checks that nothing of it is left.
# It changes the system: run it as root on a machine meant for it (CI).
#
# Usage: check_installed_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
name=toskavel
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" = 0 ] || fail "must run as root"
if dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed; then
    fail "$name is installed already; this test would remove it"
fi

# Everything under the places a package installs to, and which of it some
# package owns, before: what is new afterwards must belong to a package.
snapshot() { find /usr /etc /var/lib/dpkg/info -xdev 2>/dev/null | LC_ALL=C sort; }
owned() { cat /var/lib/dpkg/info/*.list | LC_ALL=C sort -u; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step "lintian"
# Every tag, informational ones too, so that a new one is seen.
lintian --tag-display-limit 0 --display-info "$deb" | tee "$work/lintian" || true
! grep -q '^E:' "$work/lintian" || fail "lintian reports errors"

snapshot > "$work/before"

step "apt install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" > "$work/apt.log" ||
    { cat "$work/apt.log"; fail "apt could not install the package"; }
dpkg -L "$name" | LC_ALL=C sort > "$work/files"

step "what it installed"
for wanted in /usr/bin/toskavel /usr/bin/toskavel-batch /usr/share/applications/toskavel.desktop \
              /usr/share/icons/hicolor/256x256/apps/toskavel.png \
              /usr/share/metainfo/org.toskavel.Toskavel.metainfo.xml \
              /usr/share/man/man1/toskavel.1.gz /usr/share/man/man1/toskavel-batch.1.gz \
              /usr/share/bash-completion/completions/toskavel-batch \
              /usr/share/doc/toskavel/copyright /usr/share/kio/servicemenus/toskavel.desktop \
              /usr/share/nemo/actions/toskavel.nemo_action; do
    grep -qx "$wanted" "$work/files" || fail "the package lacks $wanted"
done
# Dolphin runs a service menu that root owns; it need not be executable.
[ "$(stat -c %U:%a /usr/share/kio/servicemenus/toskavel.desktop)" = root:644 ] ||
    fail "the Dolphin service menu is not root's and 644"
grep '\.desktop$' "$work/files" | while read -r desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
done
appstreamcli validate --no-net /usr/share/metainfo/org.toskavel.Toskavel.metainfo.xml ||
    fail "appstreamcli validate"
man -w toskavel-batch > /dev/null || fail "man finds no toskavel-batch page"
bash -c 'source /usr/share/bash-completion/completions/toskavel-batch &&
         complete -p toskavel-batch' > /dev/null || fail "the completion does not load"

step "both programs run"
version=$(dpkg-deb -f "$deb" Version)
[ "$(toskavel-batch --version)" = "toskavel-batch $version" ] || fail "toskavel-batch --version"
display() { xvfb-run -a -s '-screen 0 1024x768x24' "$@"; }
[ "$(display toskavel --version)" = "toskavel $version" ] || fail "toskavel --version"
for language in de es fr ja pt_BR zh_CN; do
    grep -qx "/usr/share/locale/$language/LC_MESSAGES/toskavel.mo" "$work/files" ||
        fail "the package lacks the $language catalog"
done
in_english=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 toskavel-batch --help)
in_french=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=fr_FR.UTF-8 toskavel-batch --help)
[ "$in_french" != "$in_english" ] || fail "toskavel-batch does not speak French"
mkdir "$work/in" "$work/out"
convert -size 64x48 gradient:red-blue "$work/in/picture.png"
toskavel-batch --quiet --width 32 --height 24 "$work/in" "$work/out" ||
    fail "toskavel-batch could not rescale a picture"
[ "$(identify -format %wx%h "$work/out/picture.png")" = 32x24 ] || fail "the copy has a wrong size"

step "a window from the desktop file's Exec line"
# The field codes (%F and the like) stand for what a file manager hands over:
# nothing here.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/toskavel.desktop | head -1 |
            sed 's/ *%[a-zA-Z]//g')
cat > "$work/window.sh" <<'WINDOW'
HOME=$1 $2 &
program=$!
for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q '"Toskavel": ('; then
        kill $program
        exit 0
    fi
    sleep 0.1
done
kill $program 2>/dev/null
exit 1
WINDOW
display bash "$work/window.sh" "$work" "$exec_line" || fail "no window from \"$exec_line\""

step "apt remove $name"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "$name" > "$work/apt.log" ||
    { cat "$work/apt.log"; fail "apt could not remove the package"; }
dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed &&
    fail "$name is still installed"
! ls /var/lib/dpkg/info/"$name".* 2>/dev/null || fail "dpkg still keeps the files above"
# Each file it had is gone; each folder too, unless it was there before or
# another package holds it.
while read -r path; do
    [ -e "$path" ] || continue
    if [ -d "$path" ] && { grep -qxF "$path" "$work/before" || dpkg -S "$path" > /dev/null 2>&1; }; then
        continue
    fi
    fail "left behind: $path"
done < "$work/files"
# Anything else new must belong to a package apt brought in as a dependency,
# or be one of the caches the triggers of other packages rebuild.
snapshot > "$work/after"
owned > "$work/owned"
LC_ALL=C comm -13 "$work/before" "$work/after" | LC_ALL=C comm -23 - "$work/owned" |
    grep -v -e '/icon-theme\.cache$' -e '/mimeinfo\.cache$' -e '^/etc/ld\.so\.cache$' \
            -e '^/var/lib/dpkg/info/.*\.\(list\|md5sums\|shlibs\|triggers\|symbols\|postinst\|postrm\|prerm\|preinst\|conffiles\)$' \
    > "$work/new" || true
[ ! -s "$work/new" ] || { cat "$work/new"; fail "left behind (see above)"; }
step "the package installs, runs and leaves nothing behind"
