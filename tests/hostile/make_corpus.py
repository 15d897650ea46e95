#!/usr/bin/env python3
"""Writes the hostile corpus into a folder: for each of the sixteen formats,
for PNM bitmaps, and for pictures of more than 8 bits per sample (16-bit
PNM colour maps, PNG, TIFF and JPEG XL, 10-bit AVIF and HEIC), a valid
file, a truncated one, one with flipped bytes, an empty one and one
whose header claims a huge picture; for the formats read in bands or of
more than 8 bits, one that claims a picture within the limits but holds
only a few thousandths of its data; also a text file under an image
extension, and images under another format's extension (an animated cursor
can only be written as a cursor).

Names say what each file is: <format>-<kind>.<extension>. The valid files
come from ImageMagick (cursors are icons with another type field, animated
cursors are icons wrapped in RIFF chunks) and, for WebP, AVIF, HEIC and JPEG
XL, from their Debian command-line encoders fed ImageMagick's PNG; everything
else is derived from them byte by byte, so the corpus is the same on every
run.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 61, 47  # odd sizes, so that rescaling does not line up
HUGE = 100000           # what a bomb claims, where its header has room for it
HUGE16 = 65535          # ... and where it has 16 bits only
HUGE_JPEG = 65500       # the most libjpeg accepts

# The extension of each format, and the ImageMagick coder that writes it.
FORMATS = {
    "png": "png", "jpeg": "jpg", "tiff": "tif", "gif": "gif", "pnm": "ppm",
    "pcx": "pcx", "ico": "ico", "cur": "cur", "ani": "ani", "tga": "tga",
    "xpm": "xpm", "bmp": "bmp", "webp": "webp", "avif": "avif", "heic": "heic",
    "jxl": "jxl", "pbm": "pbm", "ppm16": "ppm", "png16": "png", "tiff16": "tif",
    "jxl16": "jxl", "avif10": "avif", "heic10": "heic",
}

# The formats of more than 8 bits, and what each is made from: the format
# of its 8-bit twin, and its encoder's arguments (which keep the depth of a
# 16-bit PNG, 10 bits for AVIF and HEIC) where it has one.
DEEP = {"ppm16": "pnm", "png16": "png", "tiff16": "tiff", "jxl16": "jxl", "avif10": "avif",
        "heic10": "heic"}

# The encoders of the newer formats: arguments before the input PNG and the output.
ENCODERS = {
    "webp": lambda src, dst: ["cwebp", "-quiet", "-q", "80", src, "-o", dst],
    "avif": lambda src, dst: ["avifenc", "-s", "9", src, dst],
    "heic": lambda src, dst: ["heif-enc", "-q", "50", src, "-o", dst],
    "jxl": lambda src, dst: ["cjxl", src, dst, "-e", "3", "--quiet"],
    "avif10": lambda src, dst: ["avifenc", "-s", "9", "-d", "10", src, dst],
    "heic10": lambda src, dst: ["heif-enc", "-q", "50", "-b", "10", src, "-o", dst],
    "jxl16": lambda src, dst: ["cjxl", src, dst, "-e", "3", "--quiet"],
}


def convert(coder, depth=8):
    """A WIDTH x HEIGHT picture with smooth and sharp parts, as ImageMagick
    writes it in the given coder and sample depth."""
    picture = [
        "convert", "-size", f"{WIDTH}x{HEIGHT}", "gradient:#d02010-#1040e0",
        "-fill", "#20c040", "-draw", "rectangle 10,8 30,30",
        "-fill", "white", "-draw", "circle 45,30 52,36",
    ]
    picture += ["-depth", str(depth)]
    if coder in ("gif", "xpm", "pcx"):
        picture += ["-colors", "64"]
    if coder == "pcx":
        picture += ["-type", "palette"]
    return subprocess.run(picture + [f"{coder}:-"], check=True, capture_output=True).stdout


def encoded(name, depth=8):
    """The picture in one of the newer formats, through its Debian encoder
    fed a PNG of the given depth."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in.png")
        target = os.path.join(work, "out." + FORMATS[name])
        with open(source, "wb") as out:
            out.write(convert("png", depth))
        subprocess.run(ENCODERS[name](source, target), check=True, capture_output=True)
        with open(target, "rb") as result:
            return result.read()


def cursor_from_icon(icon):
    """An icon becomes a cursor: type 2, and a hot spot in place of the
    planes and bit count of each directory entry."""
    data = bytearray(icon)
    struct.pack_into("<H", data, 2, 2)
    count = struct.unpack_from("<H", data, 4)[0]
    for i in range(count):
        struct.pack_into("<HH", data, 6 + 16 * i + 4, 3, 4)
    return bytes(data)


def chunk(name, payload):
    padded = payload + (b"\0" if len(payload) % 2 else b"")
    return name + struct.pack("<I", len(payload)) + padded


def animated_cursor(cursors):
    """An animated cursor showing each cursor in turn for 10 jiffies."""
    header = struct.pack("<9I", 36, len(cursors), len(cursors), 0, 0, 0, 0, 10, 1)
    frames = b"fram" + b"".join(chunk(b"icon", c) for c in cursors)
    body = b"ACON" + chunk(b"anih", header) + chunk(b"LIST", frames)
    return chunk(b"RIFF", body)


def valid_files():
    files = {}
    for name in FORMATS:
        if name in ("cur", "ani"):
            continue
        depth = 16 if name in DEEP else 8
        if name in ENCODERS:
            files[name] = encoded(name, depth)
            continue
        coder = {"jpeg": "jpg", "pnm": "ppm", "ppm16": "ppm", "png16": "png", "tiff16": "tif"}
        files[name] = convert(coder.get(name, name), depth)
    files["cur"] = cursor_from_icon(files["ico"])
    files["ani"] = animated_cursor([files["cur"], files["cur"]])
    return files


def png_chunks(png):
    at = 8
    while at < len(png):
        length = struct.unpack_from(">I", png, at)[0]
        yield at, png[at + 4:at + 8], length
        at += 12 + length


def png_bomb(png, side=HUGE):
    data = bytearray(png)
    for at, kind, _ in png_chunks(png):
        if kind == b"IHDR":
            struct.pack_into(">II", data, at + 8, side, side)
            crc = zlib.crc32(bytes(data[at + 4:at + 21]))
            struct.pack_into(">I", data, at + 21, crc)
            return bytes(data)
    raise ValueError("PNG without IHDR")


def jpeg_bomb(jpeg):
    data = bytearray(jpeg)
    at = 2
    while at < len(data):
        marker = data[at + 1]
        length = struct.unpack_from(">H", data, at + 2)[0]
        if marker in (0xC0, 0xC1, 0xC2):
            struct.pack_into(">HH", data, at + 5, HUGE_JPEG, HUGE_JPEG)
            return bytes(data)
        at += 2 + length
    raise ValueError("JPEG without a frame header")


def tiff_bomb(tiff, side=HUGE):
    """Every page's width and length become LONG values of HUGE."""
    data = bytearray(tiff)
    order = "<" if tiff[:2] == b"II" else ">"
    directory = struct.unpack_from(order + "I", data, 4)[0]
    while directory:
        count = struct.unpack_from(order + "H", data, directory)[0]
        for i in range(count):
            entry = directory + 2 + 12 * i
            tag = struct.unpack_from(order + "H", data, entry)[0]
            if tag in (256, 257):
                struct.pack_into(order + "HHII", data, entry, tag, 4, 1, side)
        directory = struct.unpack_from(order + "I", data, directory + 2 + 12 * count)[0]
    return bytes(data)


def gif_bomb(gif):
    data = bytearray(gif)
    struct.pack_into("<HH", data, 6, HUGE16, HUGE16)
    at = 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)
    while data[at] != 0x2C:
        at += 2
        while data[at]:
            at += 1 + data[at]
        at += 1
    struct.pack_into("<HH", data, at + 5, HUGE16, HUGE16)
    return bytes(data)


def pnm_bomb(_):
    return b"P6\n%d %d\n255\n" % (HUGE, HUGE) + bytes(300)


def pbm_bomb(_):
    """A bitmap packs 8 pixels in a byte: a claim of 4e9 x 4e9 pixels."""
    return b"P4\n4000000000 4000000000\n" + bytes(300)


def ppm16_bomb(_):
    return b"P6\n%d %d\n65535\n" % (HUGE, HUGE) + bytes(300)


def pcx_bomb(pcx):
    data = bytearray(pcx)
    struct.pack_into("<HHHHHH", data, 4, 0, 0, HUGE16 - 1, HUGE16 - 1, 72, 72)
    struct.pack_into("<H", data, 66, HUGE16)
    return bytes(data)


def icon_bomb(icon):
    """The bitmap header of the first image claims HUGE x HUGE (its height
    counting the mask too)."""
    data = bytearray(icon)
    offset = struct.unpack_from("<I", data, 6 + 12)[0]
    if data[offset:offset + 4] == b"\x89PNG":
        struct.pack_into(">II", data, offset + 16, HUGE, HUGE)
    else:
        struct.pack_into("<ii", data, offset + 4, HUGE, 2 * HUGE)
    return bytes(data)


def tga_bomb(tga):
    data = bytearray(tga)
    struct.pack_into("<HHHH", data, 8, 0, 0, HUGE16, HUGE16)
    return bytes(data)


def xpm_bomb(xpm):
    text = xpm.decode("ascii")
    first = text.index('"') + 1
    fields = text[first:text.index('"', first)].split()
    fields[0] = fields[1] = str(HUGE)
    return (text[:first] + " ".join(fields) + text[text.index('"', first):]).encode("ascii")


def bmp_bomb(bmp):
    data = bytearray(bmp)
    struct.pack_into("<ii", data, 18, HUGE, HUGE)
    return bytes(data)


def webp_bomb(webp):
    """An extended header (VP8X) in front of the picture's chunks, claiming
    a canvas of HUGE x HUGE."""
    chunks = webp[12:]
    if chunks[:4] == b"VP8X":
        chunks = chunks[8 + 10:]
    extended = chunk(b"VP8X", struct.pack("<I", 0)[:4] + (HUGE - 1).to_bytes(3, "little")
                     + (HUGE - 1).to_bytes(3, "little"))
    body = b"WEBP" + extended + chunks
    return b"RIFF" + struct.pack("<I", len(body)) + body


def iso_bomb(data):
    """Every image item's size ('ispe' property) becomes HUGE x HUGE."""
    out = bytearray(data)
    at = out.find(b"ispe")
    while at >= 0:
        struct.pack_into(">II", out, at + 8, HUGE, HUGE)
        at = out.find(b"ispe", at + 4)
    return bytes(out)


def jxl_bomb(_):
    """A bare codestream whose size header claims HUGE x HUGE, followed by
    nothing a decoder could use."""
    bits = [0]                                                       # not small
    bits += [1, 1] + [(HUGE - 1) >> i & 1 for i in range(30)]        # height: 30 bits
    bits += [0, 0, 0]                                                # no fixed ratio
    bits += [1, 1] + [(HUGE - 1) >> i & 1 for i in range(30)]        # width: 30 bits
    bits += [0] * (-len(bits) % 8)
    header = bytes(sum(bits[i + j] << j for j in range(8)) for i in range(0, len(bits), 8))
    return b"\xff\x0a" + header + bytes(64)


BOMBS = {
    "png": png_bomb, "jpeg": jpeg_bomb, "tiff": tiff_bomb, "gif": gif_bomb,
    "pnm": pnm_bomb, "pcx": pcx_bomb, "ico": icon_bomb, "cur": icon_bomb,
    "tga": tga_bomb, "xpm": xpm_bomb, "bmp": bmp_bomb, "webp": webp_bomb,
    "avif": iso_bomb, "heic": iso_bomb, "jxl": jxl_bomb, "pbm": pbm_bomb,
    "ppm16": ppm16_bomb,
}
BOMBS.update({deep: BOMBS[twin] for deep, twin in DEEP.items() if deep not in BOMBS})


# What a starved file claims: a picture within the limits, of which it
# holds a few thousandths.
STARVED = 16000


def pnm_starved(pnm):
    """The header claims STARVED x STARVED; the samples are the valid file's."""
    fields = pnm.split(maxsplit=4)
    return b"%s\n%d %d\n%s\n" % (fields[0], STARVED, STARVED, fields[3]) + fields[4]


# The formats read whole whatever their size, or in bands, whose readers
# must refuse a file holding far less than its claim before they ask for
# the picture's memory.
STARVERS = {
    "png": lambda data: png_bomb(data, STARVED), "tiff": lambda data: tiff_bomb(data, STARVED),
    "pnm": pnm_starved, "png16": lambda data: png_bomb(data, STARVED),
    "tiff16": lambda data: tiff_bomb(data, STARVED), "ppm16": pnm_starved,
}


def flipped(data):
    """Every 13th byte past the first quarter inverted: the header mostly
    survives, the picture data does not."""
    out = bytearray(data)
    for at in range(len(out) // 4, len(out), 13):
        out[at] ^= 0xFF
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    valid = valid_files()
    files = {}
    for name, ext in FORMATS.items():
        data = valid[name]
        files[f"{name}-valid.{ext}"] = data
        files[f"{name}-truncated.{ext}"] = data[: len(data) // 2]
        files[f"{name}-flipped.{ext}"] = flipped(data)
        files[f"{name}-empty.{ext}"] = b""
        bomb = animated_cursor([icon_bomb(valid["cur"])]) if name == "ani" else BOMBS[name](data)
        files[f"{name}-bomb.{ext}"] = bomb
        if name in STARVERS:
            files[f"{name}-starved.{ext}"] = STARVERS[name](data)
    files["text-named.png"] = b"Not a picture at all, just a few words.\n"
    files["gif-named.bmp"] = valid["gif"]
    files["ani-named.cur"] = valid["ani"]
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
