#!/bin/sh
# Packs the Windows build for users: a portable zip of the two programs and
# an installer, both in BUILD_DIR/dist. The programs are linked statically,
# so they need no DLLs beside them; beside them lie only the catalogs of
# their languages, the program's own and the toolkit's (from the library
# prefix named in BUILD_DIR/prefix-path), in locale/<language>/LC_MESSAGES.
#
#   windows/make_dist.sh BUILD_DIR
set -eu

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
version=$(sed -n 's/^project(toskavel VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
dist=$build/dist
stage=$dist/toskavel-$version-windows-x64

rm -rf "$dist"
mkdir -p "$stage"
for exe in toskavel.exe toskavel-batch.exe; do
    x86_64-w64-mingw32-strip -o "$stage/$exe" "$build/$exe"
done
cp "$top/README.md" "$stage/README.md"
prefix=$(cat "$build/prefix-path")
for language in $(cat "$top/po/LINGUAS"); do
    messages=locale/$language/LC_MESSAGES
    mkdir -p "$stage/$messages"
    cp "$build/$messages/toskavel.mo" "$prefix/share/$messages/wxstd.mo" "$stage/$messages/"
done
(cd "$dist" && zip -q -r -9 "toskavel-$version-windows-x64.zip" "toskavel-$version-windows-x64")

makensis -V2 -DVERSION="$version" -DBINDIR="$stage" -DICON="$top/resources/toskavel.ico" \
    -DOUTFILE="$dist/toskavel-$version-windows-x64-setup.exe" \
    "$here/toskavel.nsi"
ls -l "$dist"/*.zip "$dist"/*.exe
