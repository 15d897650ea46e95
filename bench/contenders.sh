# The contenders (sourced by run.sh). Each takes: source folder, empty
# destination folder, percentage, then any options of its own.

run_toskavel() {
    local source=$1 destination=$2 percent=$3
    shift 3
    "$TOSKAVEL_BATCH" --quiet "$@" --percent --width "$percent" --height "$percent" \
        "$source" "$destination"
}
run_mogrify() { (cd "$1" && mogrify -path "$2" -resize "$3%" ./*); }
# gm puts the path it is given under the output folder, so it gets bare names.
run_gm() { (cd "$1" && gm mogrify -output-directory "$2" -resize "$3%" ./*); }
# One process per file, as a script would call it, as many at once as there
# are cores (as a person with that many would run it), with the size that
# gives the percentage (prepared before the clock starts: see
# write_targets), forced ("!"): fitted into the box, libvips' rounding makes
# some a pixel smaller. Then optionally the copies' extension (the source's
# if "-") and an extension's save options each: jpg=[Q=90] webp=[Q=90].
run_vipsthumbnail() {
    local extension=${4:--} options=${*:5}
    awk -v source="$1" -v destination="$2" -v extension="$extension" -v options="$options" '
        BEGIN { n = split(options, pairs, " ")
                for (k = 1; k <= n; k++) {
                    split(pairs[k], pair, "=")
                    save[pair[1]] = substr(pairs[k], length(pair[1]) + 2)
                } }
        { e = extension == "-" ? $1 : extension; sub(/.*\./, "", e)
          print source "/" $1, "--size", $2 "x" $3 "!", "-o", destination "/%s." e save[e] }' \
        "$out/targets-$3.txt" | xargs -P "$(nproc)" -L 1 vipsthumbnail
}
# libvips' fastest use: vips_thumbnail for each file in one process, with as
# many threads as toskavel-batch's default (see vips_thumbnails.c).
run_vips_in_process() { "$out/vips_thumbnails" "$out/targets-$3.txt" "$1" "$2" "$(nproc)"; }
# libvips' resize of the whole picture (not shrinking while decoding), by the
# factor of the percentage.
run_vips_resize() {
    local name
    for name in $(cd "$1" && ls); do
        vips resize "$1/$name" "$2/$name" "$(awk -v p="$3" 'BEGIN { print p / 100 }')"
    done
}
# The floor: each file only decoded, as toskavel-batch would decode it on its
# way to the size, on every core (see decode_floor.cpp). Writes nothing.
run_decode_floor() { "$decode_floor" "$out/targets-$3.txt" "$1" "$(nproc)"; }

export -f run_toskavel run_mogrify run_gm run_vipsthumbnail run_vips_in_process run_vips_resize \
    run_decode_floor
