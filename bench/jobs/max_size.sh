# The 50% job on the corpus's JPEGs with every copy held to at most MAX_SIZE
# (200K), against the same job without a limit: the encodes each file took
# to meet it, the time that costs, and the largest copy.

run_toskavel_jpegs() { run_toskavel "$1/*.jpg" "${@:2}"; }
export -f run_toskavel_jpegs

job_max_size() {
    local limit=${MAX_SIZE:-200K} work=$out/job-max-size run
    need_corpus "$corpus"
    rm -rf "$work"
    mkdir -p "$work"
    cat "$corpus"/*.jpg >/dev/null
    for ((run = 1; run <= runs; run++)); do
        time_run "unlimited|run_toskavel_jpegs" "$corpus" 50 "$work/unlimited" \
            "$work/times-unlimited.txt"
        time_run "limited|run_toskavel_jpegs --max-size $limit" "$corpus" 50 "$work/limited" \
            "$work/times-limited.txt"
    done
    local encodes limited unlimited largest
    encodes=$("$TOSKAVEL_BATCH" --quiet --count-encodes --max-size "$limit" --percent --width 50 \
        --height 50 "$corpus/*.jpg" "$work/limited" | tail -n 1)
    limited=$(medians "$work/times-limited.txt" | cut -d' ' -f1)
    unlimited=$(medians "$work/times-unlimited.txt" | cut -d' ' -f1)
    largest=$(find "$work/limited" -name '*.jpg' -printf '%s\n' | sort -n | tail -n 1)
    echo
    echo "50% job, JPEGs at most $limit each: $encodes; median of $runs runs"
    awk -v a="$limited" -v b="$unlimited" -v largest="$largest" 'BEGIN {
        printf "  wall s %.2f with the limit, %.2f without: x %.2f; largest copy %d bytes\n",
               a, b, a / b, largest }'
}
