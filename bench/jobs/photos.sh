# The 50% and 10% jobs on the corpus of 24 JPEG photos and 8 PNGs, against
# libvips both ways and against the floor of only decoding the same files.

photo_tools=(
    "toskavel-batch|run_toskavel"
    "toskavel-batch --threads 1|run_toskavel --threads 1"
    "toskavel-batch, 1 thread, plain|run_toskavel --threads 1 --baseline"
    "vipsthumbnail, one per core|run_vipsthumbnail"
    "vips_thumbnail, one process|run_vips_in_process"
    "decode floor|run_decode_floor"
)

job_half() {
    local -a tools=("${photo_tools[@]}")
    need_corpus "$corpus"
    run_job "50% job" "$corpus" 50 50
    report_shares "50% job" "$out/job-50" "vips_thumbnail, one process|0.35/0.12" \
        "decode floor|2.0"
}

job_thumbnails() {
    local -a tools=("${photo_tools[@]}")
    need_corpus "$corpus"
    run_job "10% job (thumbnails)" "$corpus" 10 10
    report_shares "10% job" "$out/job-10" "vipsthumbnail, one per core|0.35/0.45" \
        "vips_thumbnail, one process|0.35/-" "decode floor|1.3"
}

# ImageMagick and GraphicsMagick on the 50% job: far slower, so not run by
# default (the previous round's goal against mogrify was 0.10).
job_magick() {
    local -a tools=("${photo_tools[0]}" "mogrify -resize|run_mogrify" "gm mogrify -resize|run_gm")
    need_corpus "$corpus"
    run_job "50% job, $(convert -version | sed -n 1p | cut -d' ' -f2-3) and $(gm version |
        sed -n 1p | cut -d' ' -f1-2)" "$corpus" 50 magick
    report_shares "50% job" "$out/job-magick" "mogrify -resize|0.10"
}

# How long the window's event loop goes without serving a 10 ms timer during
# a whole 50% run of the window itself (under Xvfb): how frozen it looks.
job_window() {
    local probe=$build/event_loop_probe destination=$out/probe
    need_corpus "$corpus"
    cmake --build "$build" --target event_loop_probe >/dev/null
    rm -rf "$destination"
    mkdir -p "$destination"
    echo
    echo "Window during the 50% job: $(xvfb-run -a "$probe" "$corpus" "$destination" 50 50 percent)"
}
