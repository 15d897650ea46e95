# Many small files: what each file costs beyond its pixels.

# 3000 PNGs of 160 x 120 to 50%, against libvips in one process.
job_many_pngs() {
    local -a tools=("toskavel-batch|run_toskavel"
                    "vips_thumbnail, one process|run_vips_in_process")
    need_corpus "$small_pngs_corpus" --small-pngs
    run_job "50% job, small PNGs" "$small_pngs_corpus" 50 many-pngs
    report_shares "50% job, 3000 small PNGs" "$out/job-many-pngs" "vips_thumbnail, one process|0.50"
}

# Times one --recursive run of toskavel-batch over `source` into a fresh
# `destination`, watching for the first copy to appear (a file not hidden:
# copies are written under a hidden name and renamed). Appends "wall cpu
# peak_kib first_s" to `record`.
time_tree_run() {
    local source=$1 destination=$2 record=$3 start first="" pid
    rm -rf "$destination"
    mkdir -p "$destination"
    start=$(date +%s%N)
    /usr/bin/time -f '%e %U %S %M' -o "$out/time.txt" \
        "$TOSKAVEL_BATCH" --quiet --recursive --percent --width 50 --height 50 \
        "$source" "$destination" >/dev/null 2>"$out/stderr.txt" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [[ -n $(find "$destination" -type f ! -name '.*' -print -quit) ]]; then
            first=$(date +%s%N)
            break
        fi
        sleep 0.01
    done
    wait "$pid" || echo "warning: toskavel-batch failed: $(head -c 300 "$out/stderr.txt")" >&2
    [[ -n $first ]] || first=$(date +%s%N)
    tail -n 1 "$out/time.txt" | awk -v first="$(((first - start) / 1000000))" \
        '{ printf "%s %.2f %s %.3f\n", $1, $2 + $3, $4, first / 1000 }' >>"$record"
}

# A tree of 100,000 tiny files in 1,000 folders to 50% with --recursive: how
# soon the first copy is written, and the peak memory. TREE_RUNS runs
# (default 1: each writes 100,000 files).
job_tree() {
    local work=$out/job-tree run tree_runs=${TREE_RUNS:-1}
    need_corpus "$tree_corpus" --tree
    rm -rf "$work"
    mkdir -p "$work"
    for ((run = 1; run <= tree_runs; run++)); do
        time_tree_run "$tree_corpus" "$work/copies" "$work/times.txt"
    done
    local figures
    figures=$(medians "$work/times.txt")
    echo
    echo "Tree job: $(find -H "$tree_corpus" -type f | wc -l) files in $(find -H "$tree_corpus" -mindepth 1 -type d |
        wc -l) folders, median of $tree_runs runs"
    echo "$figures" | awk -v copies="$(find "$work/copies" -type f | wc -l)" '{
        printf "  wall %.2f s, cpu %.2f s, peak %.0f MiB, first copy after %.3f s; %d copies\n",
               $1, $2, $3 / 1024, $4, copies }'
    echo
    echo "Goals: the tree job"
    goal "tree: first copy written after (s)" "$(echo "$figures" | cut -d' ' -f4)" 1
    goal "tree: peak memory (MiB)" "$(echo "$figures" | awk '{ print $3 / 1024 }')" 100
}
