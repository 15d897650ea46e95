# 12 WebP photos to 50%, both sides writing WebP at quality 90.

job_webp() {
    local -a tools=("toskavel-batch|run_toskavel"
                    "vipsthumbnail, one per core|run_vipsthumbnail - webp=[Q=90]")
    need_corpus "$webp_corpus" --webp
    run_job "50% job, WebP photos" "$webp_corpus" 50 webp
    report_shares "50% WebP job" "$out/job-webp" "vipsthumbnail, one per core|0.45/0.50"
}
