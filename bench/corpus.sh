#!/usr/bin/env bash
# Builds the benchmark corpus into the folder given (which must not exist yet)
# from the photos of Debian's mate-backgrounds and the artwork of
# ukui-wallpapers: 24 JPEGs of 8 to 12 megapixels at quality 90 and 8 PNGs of
# 4 to 8 megapixels, half of them with an alpha channel. The same packages
# give the same files, byte for byte: no dates or other metadata are written.
# With --webp first: 12 WebP photos of 6 to 12 megapixels at quality 90.
# With --heif first: the same 12 photos as HEIC at quality 75 (heic/) and as
# AVIF at quality 90 (avif/), made by libheif's heif-enc.
# With --small-pngs first: 3000 PNGs of 160 x 120, cut from 10 photos.
# With --tree first: 100,000 tiny files (64 x 48, half JPEG, half PNG) in
# 1,000 folders of 100.
# With --huge first: three pictures too large for a whole-image decode, each
# in a folder of its own: a 40000 x 25000 JPEG at quality 90 (jpeg/), a
# 20000 x 15000 PNG (png/) and the same as a TIFF of 256 x 256 Deflate tiles
# (tiff/), each a mosaic of the photos, joined by libvips a strip at a time.
set -euo pipefail

kind=photos
if [[ ${1:-} == --webp || ${1:-} == --heif || ${1:-} == --small-pngs || ${1:-} == --tree ||
      ${1:-} == --huge ]]; then
    kind=${1#--}
    shift
fi
target=$1
photos=/usr/share/backgrounds/mate/nature
artwork=/usr/share/backgrounds

# Every photo twice, each time scaled to cover a different size and cropped
# from a different side. Even sides, so that half of each is a whole number.
jpeg_photos=(Aqua Blinds Dune FreshFlower Garden GreenMeadow LadyBird RainDrops Storm TwoWings
             Wood YellowFlower)
jpeg_sizes=(4000x3000 3456x2592 3648x2736 3600x2400 4000x2666 4200x2800 3840x2160 4096x2304
            4480x2520 2592x3456 2736x3648 2400x3600)
gravities=(Center NorthWest SouthEast)

# Source, size, and whether to fade the edges out into transparency.
pngs=("$photos/Garden.jpg 2560x1600 no"
      "$photos/LadyBird.jpg 3000x2000 yes"
      "$photos/Storm.jpg 2736x1824 no"
      "$photos/TwoWings.jpg 2400x2400 yes"
      "$artwork/calla.png 3264x2448 no"
      "$artwork/goldfish.png 2880x1920 yes"
      "$artwork/fluent-color.png 3200x2400 no"
      "$artwork/focal-ubuntukylin.png 2048x2732 yes")

# Scales `source` to cover `size`, crops it to exactly that size, and writes
# it with the options and output name that follow.
fill() {
    local source=$1 size=$2 gravity=$3
    shift 3
    convert "$source" -resize "$size^" -gravity "$gravity" -extent "$size" +repage "$@"
}

build() {
    local folder=$1 i=0 round photo size
    for round in 0 1; do
        for photo in "${jpeg_photos[@]}"; do
            size=${jpeg_sizes[$(((i + 5 * round) % ${#jpeg_sizes[@]}))]}
            fill "$photos/$photo.jpg" "$size" "${gravities[$((i % 3))]}" \
                -strip -sampling-factor 4:2:0 -quality 90 \
                "$folder/$(printf 'photo-%02d' "$((i + 1))")-${photo,,}.jpg"
            i=$((i + 1))
        done
    done

    local line source alpha name fade
    i=0
    for line in "${pngs[@]}"; do
        read -r source size alpha <<<"$line"
        name=$(basename "${source%.*}")
        name=$folder/$(printf 'image-%02d' "$((i + 1))")-${name,,}.png
        fade=()
        [[ $alpha == yes ]] && fade=(\( -size "$size" radial-gradient:white-black \)
                                    -compose CopyOpacity -composite)
        fill "$source" "$size" Center -alpha off "${fade[@]}" \
            -strip -define png:exclude-chunks=date,time "$name"
        i=$((i + 1))
    done
}

# Each photo once, at the sizes of the JPEGs' first round.
build_webp() {
    local folder=$1 i=0 photo
    for photo in "${jpeg_photos[@]}"; do
        fill "$photos/$photo.jpg" "${jpeg_sizes[$i]}" "${gravities[$((i % 3))]}" \
            -strip -quality 90 "$folder/$(printf 'photo-%02d' "$((i + 1))")-${photo,,}.webp"
        i=$((i + 1))
    done
}

# Each photo once, as for WebP, written losslessly and then encoded by
# heif-enc: x265 at its "fast" preset, libaom at speed 8 (the defaults take
# minutes).
build_heif() {
    local folder=$1 i=0 photo name
    mkdir -p "$folder/heic" "$folder/avif"
    for photo in "${jpeg_photos[@]}"; do
        name=$(printf 'photo-%02d' "$((i + 1))")-${photo,,}
        fill "$photos/$photo.jpg" "${jpeg_sizes[$i]}" "${gravities[$((i % 3))]}" -strip \
            -define png:exclude-chunks=date,time "$folder/$name.png"
        heif-enc -q 75 -p preset=fast -o "$folder/heic/$name.heic" "$folder/$name.png" >/dev/null
        heif-enc -A -q 90 -p speed=8 -o "$folder/avif/$name.avif" "$folder/$name.png" >/dev/null
        rm "$folder/$name.png"
        i=$((i + 1))
    done
}

# 300 tiles of 160 x 120 (20 across, 15 down) from each of 10 photos.
build_small_pngs() {
    local folder=$1 photo
    for photo in "${jpeg_photos[@]:0:10}"; do
        fill "$photos/$photo.jpg" 3200x1800 Center -strip -define png:exclude-chunks=date,time \
            +gravity -crop 160x120 +repage "$folder/${photo,,}-%03d.png"
    done
}

# 100 tiles of 64 x 48 from one photo, half kept as PNG and half made JPEGs,
# copied into each of 1,000 folders.
build_tree() {
    local folder=$1 tile i
    mkdir -p "$folder.tiles"
    fill "$photos/Garden.jpg" 640x480 Center -strip -define png:exclude-chunks=date,time \
        +gravity -crop 64x48 +repage "$folder.tiles/tile-%02d.png"
    for tile in "$folder.tiles"/tile-?[02468].png; do
        convert "$tile" -quality 90 "${tile%.png}.jpg"
        rm "$tile"
    done
    for ((i = 0; i < 1000; i++)); do
        cp -r "$folder.tiles" "$folder/$(printf 'folder-%03d' "$i")"
    done
    rm -r "$folder.tiles"
}

# `count` tiles of `size` for a mosaic, the photos in turn: their names.
tiles() {
    local folder=$1 size=$2 count=$3 i
    for ((i = 0; i < count; i++)); do
        local photo=${jpeg_photos[$((i % ${#jpeg_photos[@]}))]}
        local tile=$folder/tile-$size-$((i % ${#jpeg_photos[@]})).png
        [[ -e $tile ]] || fill "$photos/$photo.jpg" "$size" "${gravities[$((i % 3))]}" -strip "$tile"
        echo "$tile"
    done
}

build_huge() {
    local folder=$1
    mkdir -p "$folder/jpeg" "$folder/png" "$folder/tiff" "$folder/tiles"
    vips arrayjoin "$(tiles "$folder/tiles" 4000x2500 100 | tr '\n' ' ')" \
        "$folder/jpeg/huge.jpg[Q=90,strip]" --across 10
    local mosaic
    mosaic=$(tiles "$folder/tiles" 4000x3000 25 | tr '\n' ' ')
    vips arrayjoin "$mosaic" "$folder/png/huge.png[compression=6,strip]" --across 5
    vips arrayjoin "$mosaic" \
        "$folder/tiff/huge.tif[tile,tile-width=256,tile-height=256,compression=deflate,strip]" \
        --across 5
    rm -r "$folder/tiles"
}

# Built aside and renamed into place, so an interrupted build is never taken
# for a finished corpus.
rm -rf "$target.partial"
mkdir -p "$target.partial"
case $kind in
webp) build_webp "$target.partial" ;;
heif) build_heif "$target.partial" ;;
small-pngs) build_small_pngs "$target.partial" ;;
tree) build_tree "$target.partial" ;;
huge) build_huge "$target.partial" ;;
*) build "$target.partial" ;;
esac
mv "$target.partial" "$target"
