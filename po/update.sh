#!/bin/sh
# Gathers the texts marked for translation into po/toskavel.pot and brings
# every catalog named in po/LINGUAS in step with it: new texts come in
# untranslated (the catalog test then names them), texts gone from the code
# go. With --template FILE, only writes what the template would be to FILE.
#
#   po/update.sh                    (`make po` runs it)
#   po/update.sh --template FILE
set -eu

po=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$po")
template=$po/toskavel.pot
if [ "${1-}" = --template ]; then
    template=$2
fi

# Sorted, without source lines or dates, so that two people adding texts at
# once seldom touch the same lines.
cd "$top"
find app batch cli main_window -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --files-from=- --from-code=UTF-8 --language=C++ --keyword=_ \
        --keyword=wxPLURAL:1,2 --keyword=wxTRANSLATE --sort-output --no-location --no-wrap \
        --package-name=toskavel --msgid-bugs-address=- --output=- |
    sed -e '1,4c\\# The texts of Toskavel to translate, gathered by po/update.sh.' \
        -e '/^"POT-Creation-Date:/d' -e '/^"Report-Msgid-Bugs-To:/d' \
        -e 's/charset=CHARSET/charset=UTF-8/' > "$template"
[ "${1-}" = --template ] && exit 0

for language in $(cat "$po/LINGUAS"); do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --sort-output --no-location \
        --no-wrap "$po/$language.po" "$template"
    sed -i '/^"POT-Creation-Date:/d' "$po/$language.po"
done
