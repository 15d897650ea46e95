# Pictures too large to decode whole (toskavel-batch shrinks them in bands),
# each to 10% and to 50%, HUGE_RUNS times (default 1: they take seconds each).

huge_tools=("toskavel-batch|run_toskavel" "vipsthumbnail, one per core|run_vipsthumbnail"
            "vips resize|run_vips_resize")
# Goals for each: toskavel-batch's peak memory, and its wall time as a share
# of vipsthumbnail's.
huge_most_mib=150
huge_most_share=0.8

job_huge() {
    local format percent
    need_corpus "$huge_corpus" --huge
    for format in jpeg png tiff; do
        for percent in 10 50; do
            local source=$huge_corpus/$format runs=${HUGE_RUNS:-1}
            local -a tools=("${huge_tools[@]}")
            run_job "Huge $format to $percent% ($(sizes_in "$source" | awk '{ print $2 " x " $3 }'))" \
                "$source" "$percent" "huge-$format-$percent"
        done
    done
    echo
    echo "Goals on the huge pictures"
    for format in jpeg png tiff; do
        for percent in 10 50; do
            local work=$out/job-huge-$format-$percent
            goal "huge $format $percent%: peak memory (MiB)" \
                "$(medians "$work/times-0.txt" | awk '{ print $3 / 1024 }')" "$huge_most_mib"
            goal "huge $format $percent%: wall as a share of vipsthumbnail's" \
                "$(paired_share "$work/times-0.txt" "$work/times-1.txt")" "$huge_most_share"
        done
    done
}
