# 12 HEIC and 12 AVIF photos (made from the WebP job's photos) to 50%, each
# to its own format and to JPEG, against vipsthumbnail (libvips reads and
# writes them through libheif). Both sides write as toskavel-batch does: at
# its qualities (HEIC 75, AVIF 90, JPEG from either 90), 8 bits, 4:2:0
# chroma (libvips' own choice is 4:4:4 from quality 90), and libvips' AV1 at
# its least effort, which is libaom's speed 9 as toskavel-batch's. libvips
# has no setting for x265's preset (toskavel-batch's: "ultrafast").
heif_vips_options="heic=[Q=75,bitdepth=8,effort=0,subsample-mode=on]"
heif_vips_options+=" avif=[Q=90,compression=av1,bitdepth=8,effort=0,subsample-mode=on]"

job_heif() {
    local format
    need_corpus "$heif_corpus" --heif
    for format in heic avif; do
        local -a tools=("toskavel-batch|run_toskavel"
                        "vipsthumbnail, one per core|run_vipsthumbnail - $heif_vips_options")
        run_job "50% job, ${format^^} to ${format^^}" "$heif_corpus/$format" 50 "$format"
        report_shares "50% ${format^^} to ${format^^}" "$out/job-$format" \
            "vipsthumbnail, one per core|0.50"
        tools=("toskavel-batch|run_toskavel --format jpeg"
               "vipsthumbnail, one per core|run_vipsthumbnail jpg jpg=[Q=90,subsample-mode=on]")
        run_job "50% job, ${format^^} to JPEG" "$heif_corpus/$format" 50 "$format-to-jpeg"
        report_shares "50% ${format^^} to JPEG" "$out/job-$format-to-jpeg" \
            "vipsthumbnail, one per core|$([[ $format == heic ]] && echo 0.50/0.60 || echo 0.50)"
    done
}
