#!/usr/bin/env python3
"""Fails when a manual page and its program's --help disagree.

Each option the program's --help lists must have an entry in the OPTIONS
section of its manual page, and each entry there must be an option --help
lists; an option that takes a value (shown as --name=<...> by --help) must be
given one in its entry (.BI --name " N"), and a switch must not. The pages
must also format without a warning from groff.

Usage: check_manual_pages.py PROGRAM PAGE [PROGRAM PAGE ...]
"""
import re
import subprocess
import sys

# "  -h, --help   \tshow ..." or "  --width=<str>\tthe new ..."
HELP_OPTION = re.compile(r"^\s+(?:-\w, )?--([a-z][a-z0-9-]*)(=<\w+>)?\s", re.M)
# An entry's first line in OPTIONS: ".BR \-h ", " \-\-help" or ".BI \-\-width " N""
PAGE_ENTRY = re.compile(r'^\.B[IR]?\s.*?\\-\\-([a-z][a-z0-9\\-]*)(\s+"\s*\S+")?')


def help_options(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True,
                          check=True).stdout
    return {name: bool(value) for name, value in HELP_OPTION.findall(text)}


def page_options(page):
    options = {}
    in_options = after_tp = False
    with open(page, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith(".SH"):
                in_options = line.split(None, 1)[1].strip() == "OPTIONS"
            elif in_options and line.startswith(".TP"):
                after_tp = True
                continue
            elif in_options and after_tp:
                entry = PAGE_ENTRY.match(line)
                if entry:
                    options[entry.group(1).replace("\\-", "-")] = bool(entry.group(2))
            after_tp = False
    return options


def groff_warnings(page):
    result = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", page],
                            capture_output=True, text=True,
                            env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
    return result.stderr.strip()


def main():
    arguments = sys.argv[1:]
    if not arguments or len(arguments) % 2:
        sys.exit(__doc__)
    faults = []
    for program, page in zip(arguments[::2], arguments[1::2]):
        in_help = help_options(program)
        in_page = page_options(page)
        if not in_help:
            faults.append(f"{program} --help lists no option: has its layout changed?")
        for name in sorted(in_help.keys() - in_page.keys()):
            faults.append(f"{page}: --{name} is in {program} --help but not in OPTIONS")
        for name in sorted(in_page.keys() - in_help.keys()):
            faults.append(f"{page}: --{name} is in OPTIONS but not in {program} --help")
        for name in sorted(in_help.keys() & in_page.keys()):
            if in_help[name] != in_page[name]:
                takes = "takes a value" if in_help[name] else "takes no value"
                faults.append(f"{page}: --{name} {takes} in --help, not so in OPTIONS")
        warnings = groff_warnings(page)
        if warnings:
            faults.append(f"{page}: groff warns:\n{warnings}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
