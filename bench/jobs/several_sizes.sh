# Three sizes of every file: the presets Large, Small and Thumbnail (fitted
# inside 1920, 800 and 200 pixels square, never enlarged), in one run of
# toskavel-batch, in three runs of it, and in three runs of vipsthumbnail
# (one per size, each over every file, per extension so that each keeps its
# format). The percentage is not used.

several_sizes="Large:1920 Small:800 Thumbnail:200"  # name:side, a word each
run_presets_at_once() {
    "$TOSKAVEL_BATCH" --quiet --preset Large --preset Small --preset Thumbnail "$1" "$2"
}
run_presets_one_by_one() {
    local size
    for size in $several_sizes; do
        mkdir -p "$2/${size%%:*}"
        "$TOSKAVEL_BATCH" --quiet --preset "${size%%:*}" "$1" "$2/${size%%:*}"
    done
}
run_vipsthumbnail_per_size() {
    local size extension
    for size in $several_sizes; do
        mkdir -p "$2/${size%%:*}"
        for extension in jpg png; do
            vipsthumbnail "$1"/*."$extension" --size "${size#*:}x${size#*:}>" \
                -o "$2/${size%%:*}/%s.$extension"
        done
    done
}
export -f run_presets_at_once run_presets_one_by_one run_vipsthumbnail_per_size
export several_sizes

several_sizes_tools=(
    "toskavel-batch, 3 presets at once|run_presets_at_once"
    "toskavel-batch, 3 runs of a preset|run_presets_one_by_one"
    "vipsthumbnail, 3 runs of a size|run_vipsthumbnail_per_size"
)
# One run's wall time as a share of the three runs': at most this.
several_sizes_goal=0.60

job_several_sizes() {
    local work=$out/job-several-sizes i run
    local -a tools=("${several_sizes_tools[@]}")
    need_corpus "$corpus"
    rm -rf "$work"
    mkdir -p "$work"
    cat "$corpus"/* >/dev/null
    for ((run = 1; run <= runs; run++)); do
        for i in "${!tools[@]}"; do
            time_run "${tools[$i]}" "$corpus" 0 "$work/$i" "$work/times-$i.txt"
        done
    done
    echo
    echo "Several sizes (Large, Small, Thumbnail): $(folder_summary "$corpus") files, median of" \
        "$runs runs; ratios to ${tools[0]%%|*}"
    printf '%-36s %7s %7s %8s %7s %7s  %s\n' tool "wall s" "cpu s" "peak MiB" "wall x" "cpu x" \
        "copies"
    local base
    base=$(medians "$work/times-0.txt")
    for i in "${!tools[@]}"; do
        echo "$base $(medians "$work/times-$i.txt")" |
            awk -v tool="${tools[$i]%%|*}" -v copies="$(find "$work/$i" -type f | wc -l)" '{
                printf "%-36s %7.2f %7.2f %8.0f %7.2f %7.2f  %s\n", tool, $6, $7, $8 / 1024,
                       $6 / $1, $7 / $2, copies }'
    done
    report_shares "Several sizes, one run" "$work" \
        "toskavel-batch, 3 runs of a preset|$several_sizes_goal"
}
