#!/usr/bin/env python3
"""Fails when the translations are not complete and in step with the code.

- Every text marked for translation in the code is in po/toskavel.pot, and
  the template holds nothing the code no longer has (po/update.sh gathers
  them afresh to compare).
- Every catalog named in po/LINGUAS passes `msgfmt --check`, has exactly
  the template's texts, and translates every one of them (none left empty,
  none marked fuzzy).

Usage: check_catalogs.py SOURCE_ROOT
"""
import pathlib
import re
import subprocess
import sys
import tempfile

FIX = "run po/update.sh (or `make po`) and translate what it adds in every po/*.po"


ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def entries(path):
    """(msgid, msgid_plural) -> (msgstr forms, fuzzy) for each live entry."""
    found = {}
    for block in path.read_text(encoding="utf-8").split("\n\n"):
        fields, field, fuzzy = {}, None, False
        for line in block.strip().splitlines():
            if line.startswith("#~"):
                fields = {}
                break
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            if line.startswith("#"):
                continue
            match = re.match(r'(msgid_plural|msgid|msgstr(?:\[\d+\])?) (".*")$', line)
            if match:
                field = match.group(1)
                fields[field] = ""
                line = match.group(2)
            if field:
                fields[field] += unescape(line[1:-1])
        if "msgid" not in fields or fields["msgid"] == "":
            continue
        key = (fields["msgid"], fields.get("msgid_plural"))
        forms = [v for k, v in sorted(fields.items()) if k.startswith("msgstr")]
        found[key] = (forms, fuzzy)
    return found


def shown(key):
    return repr(key[0]) + (f" / {key[1]!r}" if key[1] else "")


def main():
    root = pathlib.Path(sys.argv[1])
    po = root / "po"
    faults = []

    template = set(entries(po / "toskavel.pot"))
    with tempfile.TemporaryDirectory() as scratch:
        fresh_path = pathlib.Path(scratch) / "fresh.pot"
        subprocess.run([str(po / "update.sh"), "--template", str(fresh_path)], check=True)
        fresh = set(entries(fresh_path))
    for key in sorted(fresh - template):
        faults.append(f"po/toskavel.pot lacks {shown(key)}, marked in the code")
    for key in sorted(template - fresh):
        faults.append(f"po/toskavel.pot holds {shown(key)}, no longer in the code")

    for language in (po / "LINGUAS").read_text(encoding="utf-8").split():
        catalog = po / f"{language}.po"
        check = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", str(catalog)],
                               capture_output=True, text=True)
        if check.returncode != 0:
            faults.append(f"po/{language}.po fails msgfmt --check:\n{check.stderr.strip()}")
        translated = entries(catalog)
        for key in sorted(template - set(translated)):
            faults.append(f"po/{language}.po lacks {shown(key)}")
        for key in sorted(set(translated) - template):
            faults.append(f"po/{language}.po holds {shown(key)}, which is not in the template")
        for key, (forms, fuzzy) in sorted(translated.items()):
            if fuzzy:
                faults.append(f"po/{language}.po: {shown(key)} is marked fuzzy")
            elif not forms or any(form == "" for form in forms):
                faults.append(f"po/{language}.po: {shown(key)} is not translated")

    for fault in faults:
        print(fault)
    if faults:
        print(f"\nTo fix: {FIX}.")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
