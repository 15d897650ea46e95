#!/usr/bin/env python3
"""Writes small pictures of more than 8 bits per sample into a folder, as
seeds for fuzzing the deep readers beside the hostile corpus's one valid
file a format: grey, grey and alpha, colour and alpha, interlaced PNG,
tiled and compressed TIFF with associated alpha, text PNM and odd largest
values, JPEG XL, AVIF and HEIC of 10 and 12 bits with alpha. Named
<family>-<kind>.<extension>, as run_fuzz.sh picks its seeds by family.
"""

import os
import subprocess
import sys
import tempfile

SIZE = "23x17"  # small, odd, so that fuzzing stays quick


def picture(*extra, alpha=False):
    """ImageMagick arguments of a 16-bit picture with smooth and sharp parts."""
    args = ["convert", "-size", SIZE, "gradient:#d02010-#1040e0",
            "-fill", "#20c040", "-draw", "rectangle 4,3 12,11"]
    if alpha:
        args += ["(", "-size", SIZE, "gradient:white-#00000040", ")",
                 "-alpha", "off", "-compose", "copy_opacity", "-composite"]
    return args + ["-depth", "16", *extra]


def convert(args, target):
    subprocess.run(args + [target], check=True, capture_output=True)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_deep_seeds.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    at = lambda name: os.path.join(folder, name)

    convert(picture("-colorspace", "gray"), "png:" + at("png16-grey.png"))
    convert(picture("-colorspace", "gray", alpha=True), "png:" + at("png16-grey-alpha.png"))
    convert(picture(alpha=True), "png64:" + at("png16-alpha.png"))
    convert(picture("-interlace", "png"), "png48:" + at("png16-interlaced.png"))

    convert(picture("-colorspace", "gray", "-compress", "zip"), "tiff:" + at("tiff16-grey.tif"))
    convert(picture("-compress", "lzw", "-define", "tiff:tile-geometry=16x16"),
            "tiff:" + at("tiff16-tiled.tif"))
    convert(picture("-compress", "zip", "-define", "tiff:alpha=associated", alpha=True),
            "tiff:" + at("tiff16-associated.tif"))
    convert(picture("-endian", "MSB", "-compress", "none"), "tiff:" + at("tiff16-motorola.tif"))

    convert(picture("-compress", "none"), "ppm:" + at("ppm16-plain.ppm"))
    convert(picture("-colorspace", "gray", "-depth", "10"), "pgm:" + at("ppm16-grey-10bit.pgm"))
    convert(picture("-colorspace", "gray", "-depth", "12", "-compress", "none"),
            "pgm:" + at("ppm16-grey-plain-12bit.pgm"))

    with tempfile.TemporaryDirectory() as work:
        rgba = os.path.join(work, "rgba.png")
        grey = os.path.join(work, "grey.png")
        convert(picture(alpha=True), "png64:" + rgba)
        convert(picture("-colorspace", "gray"), "png:" + grey)
        encoders = [
            ["cjxl", grey, at("jxl16-grey.jxl"), "-e", "3", "--quiet"],
            ["cjxl", rgba, at("jxl16-alpha-lossless.jxl"), "-d", "0", "-e", "2", "--quiet"],
            ["avifenc", "-s", "9", "-d", "12", rgba, at("avif10-12bit-alpha.avif")],
            ["avifenc", "-s", "9", "-d", "10", "-y", "420", grey, at("avif10-grey-420.avif")],
            ["heif-enc", "-q", "50", "-b", "10", rgba, "-o", at("heic10-alpha.heic")],
        ]
        for command in encoders:
            subprocess.run(command, check=True, capture_output=True)


if __name__ == "__main__":
    main()
