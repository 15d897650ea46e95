#!/usr/bin/env python3
"""Fails when a source file includes a header of a later stage.

The program is layered: batch/base below everything, then the formats,
then the header checks, the metadata and the resampling (side by side,
none using another), then the in-memory pipeline, then the run, and the
front ends on top. A file may include headers of its own folder and of
the layers below it, never of a layer above it or of a neighbour on its
own layer.

Usage: check_includes.py SOURCE_ROOT
"""
import pathlib
import re
import sys

# Folder prefix and layer, lowest first. The first matching prefix counts.
LAYERS = [
    ("batch/base/", 0),
    ("batch/formats/", 1),
    ("batch/headers/", 2),
    ("batch/metadata/", 2),
    ("batch/resample/", 2),
    ("batch/pipeline/", 3),
    ("batch/run/", 4),
    ("main_window/", 5),
    ("cli/", 5),
    ("app/", 6),
]
CHECKED = ("batch/", "main_window/", "cli/", "app/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def stage(path):
    for prefix, layer in LAYERS:
        if path.startswith(prefix):
            return prefix, layer
    return None, None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    for file in sorted(root.rglob("*")):
        relative = file.relative_to(root).as_posix()
        if file.suffix not in (".h", ".cpp") or not relative.startswith(CHECKED):
            continue
        own, layer = stage(relative)
        if own is None:
            faults.append(f"{relative}: lies in no stage folder")
            continue
        for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
            other, other_layer = stage(included)
            if other is None:
                faults.append(f"{relative}: includes \"{included}\", which belongs to no stage")
            elif other != own and other_layer >= layer:
                faults.append(f"{relative}: includes \"{included}\", which is not below it")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
