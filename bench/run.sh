#!/usr/bin/env bash
# Times toskavel-batch against ImageMagick, GraphicsMagick and libvips on the
# same job, each tool as whole processes timed from outside by /usr/bin/time:
# median wall time, CPU time (user + system), system time, peak memory and
# minor page faults, and the size of what each wrote. Installs what it needs with apt-get (run it as root) and
# builds the corpus on first use. RUNS=n sets the runs per tool (default 5);
# BENCH_JOBS names the jobs to run (default: "half thumbnails webp huge
# several_sizes max_size").
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
export TOSKAVEL_BATCH=${TOSKAVEL_BATCH:-$(dirname "$here")/build/toskavel-batch}
corpus=$here/corpus
webp_corpus=$here/corpus-webp
huge_corpus=$here/corpus-huge
out=$here/out
runs=${RUNS:-5}
# The presets are the built-in ones, whatever the user running this keeps.
export XDG_CONFIG_HOME=$out/no-settings

packages=(mate-backgrounds ukui-wallpapers imagemagick graphicsmagick libvips-tools libvips-dev
          time xvfb xauth)

# Each tool takes: source folder, empty destination folder, percentage, then
# any options of its own.
run_toskavel() {
    local source=$1 destination=$2 percent=$3
    shift 3
    "$TOSKAVEL_BATCH" --quiet "$@" --percent --width "$percent" --height "$percent" \
        "$source" "$destination"
}
run_mogrify() { (cd "$1" && mogrify -path "$2" -resize "$3%" ./*); }
# gm puts the path it is given under the output folder, so it gets bare names.
run_gm() { (cd "$1" && gm mogrify -output-directory "$2" -resize "$3%" ./*); }
# One process per file, as a script would call it, with the size that gives
# the percentage (prepared before the clock starts: see write_targets), forced
# ("!"): fitted into the box, libvips' rounding makes some a pixel smaller.
run_vipsthumbnail() {
    local name width height
    while read -r name width height; do
        vipsthumbnail "$1/$name" --size "${width}x${height}!" -o "$2/%s.${name##*.}"
    done <"$out/targets-$3.txt"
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
export -f run_toskavel run_mogrify run_gm run_vipsthumbnail run_vips_in_process run_vips_resize \
    run_presets_at_once run_presets_one_by_one run_vipsthumbnail_per_size
export out several_sizes

# The contenders, a line each: the label shown, then the command. The first
# is the yardstick of every ratio.
tools=(
    "toskavel-batch|run_toskavel"
    "toskavel-batch --threads 1|run_toskavel --threads 1"
    "toskavel-batch, 1 thread, plain|run_toskavel --threads 1 --baseline"
    "mogrify -resize|run_mogrify"
    "gm mogrify -resize|run_gm"
    "vipsthumbnail, one per file|run_vipsthumbnail"
    "vips_thumbnail, one process|run_vips_in_process"
)

# What the goals compare: toskavel-batch's wall time as a share of a peer's,
# a line each: job percentage, the peer's label, the most it may be.
goals=(
    "50|vipsthumbnail, one per file|0.25"
    "50|vips_thumbnail, one process|0.50"
    "50|mogrify -resize|0.10"
    "10|vipsthumbnail, one per file|0.25"
)

# The peers that read and write WebP here (GraphicsMagick 1.3.40 does not).
webp_tools=("${tools[0]}" "mogrify -resize|run_mogrify"
            "vipsthumbnail, one per file|run_vipsthumbnail")

# The pictures too large to decode whole: toskavel-batch shrinks them in
# bands. Each is timed HUGE_RUNS times (default 1: they take seconds each).
huge_tools=("${tools[0]}" "vipsthumbnail, one per file|run_vipsthumbnail"
            "vips resize|run_vips_resize")
# Goals for each of them: toskavel-batch's peak memory, and its wall time as
# a share of vipsthumbnail's.
huge_most_mib=150
huge_most_share=0.8

# The several-sizes job's contenders; the first is the yardstick.
several_sizes_tools=(
    "toskavel-batch, 3 presets at once|run_presets_at_once"
    "toskavel-batch, 3 runs of a preset|run_presets_one_by_one"
    "vipsthumbnail, 3 runs of a size|run_vipsthumbnail_per_size"
)
# One run's wall time as a share of the three runs': at most this.
several_sizes_goal=0.60

# The jobs, a function each.
job_half() { run_job "50% job" 50; }
job_thumbnails() { run_job "10% job (thumbnails)" 10; }
# The 50% job on WebP photos: the corpus and the contenders are swapped for it.
job_webp() {
    local corpus=$webp_corpus
    local -a tools=("${webp_tools[@]}")
    run_job "50% job, WebP photos" 50 webp
}

# Each huge picture to 10% and to 50%.
job_huge() {
    local format percent
    for format in jpeg png tiff; do
        for percent in 10 50; do
            local corpus=$huge_corpus/$format runs=${HUGE_RUNS:-1}
            local -a tools=("${huge_tools[@]}")
            run_job "Huge $format to $percent% ($(sizes_in "$corpus" | awk '{ print $2 " x " $3 }'))" \
                "$percent" "huge-$format-$percent"
        done
    done
}

report_huge_goals() {
    local format percent tosk theirs
    echo
    echo "Goals on the huge pictures: peak <= $huge_most_mib MiB, wall <= $huge_most_share of vipsthumbnail's"
    for format in jpeg png tiff; do
        for percent in 10 50; do
            tosk=$(medians "$out/job-huge-$format-$percent/times-0.txt")
            theirs=$(medians "$out/job-huge-$format-$percent/times-1.txt")
            echo "$tosk $theirs" | awk -v job="$format $percent%" -v mib="$huge_most_mib" \
                -v share="$huge_most_share" '{
                    peak = $3 / 1024; ratio = $1 / $6
                    printf "  %-9s peak %6.1f MiB (%s), wall %5.2f of vipsthumbnail (%s)\n", job, peak,
                           peak <= mib ? "met" : "NOT met", ratio, ratio <= share ? "met" : "NOT met" }'
        done
    done
}

# Three presets of every file at once, against the same presets one run at a
# time and against vipsthumbnail once per size.
job_several_sizes() {
    local work=$out/job-several-sizes i run
    local -a tools=("${several_sizes_tools[@]}")
    rm -rf "$work"
    mkdir -p "$work"
    cat "$corpus"/* >/dev/null
    for ((run = 1; run <= runs; run++)); do
        for i in "${!tools[@]}"; do
            time_run "${tools[$i]}" 0 "$work/$i" "$work/times-$i.txt"
        done
    done
    echo
    echo "Several sizes (Large, Small, Thumbnail): $(corpus_summary) files, median of $runs runs;" \
        "ratios to ${tools[0]%%|*}"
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
    local once separately
    once=$(medians "$work/times-0.txt" | cut -d' ' -f1)
    separately=$(medians "$work/times-1.txt" | cut -d' ' -f1)
    awk -v a="$once" -v b="$separately" -v most="$several_sizes_goal" 'BEGIN {
        printf "  one run vs three runs of a preset: %.2f  (goal <= %s: %s)\n", a / b, most,
               a / b <= most ? "met" : "NOT met" }'
}

# The 50% job on the corpus's JPEGs with every copy held to at most
# MAX_SIZE (200K), against the same job without a limit: the encodes each
# file took to meet it, the time that costs, and the largest copy.
run_toskavel_jpegs() { run_toskavel "$1/*.jpg" "${@:2}"; }
export -f run_toskavel_jpegs
job_max_size() {
    local limit=${MAX_SIZE:-200K} work=$out/job-max-size run
    rm -rf "$work"
    mkdir -p "$work"
    cat "$corpus"/*.jpg >/dev/null
    for ((run = 1; run <= runs; run++)); do
        time_run "unlimited|run_toskavel_jpegs" 50 "$work/unlimited" "$work/times-unlimited.txt"
        time_run "limited|run_toskavel_jpegs --max-size $limit" 50 "$work/limited" \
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

# How long the window's event loop goes without serving a 10 ms timer during
# a whole 50% run of the window itself (under Xvfb): how frozen it looks.
event_loop_stalls() {
    local probe=$(dirname "$TOSKAVEL_BATCH")/event_loop_probe destination=$out/probe
    cmake --build "$(dirname "$TOSKAVEL_BATCH")" --target event_loop_probe >/dev/null
    rm -rf "$destination"
    mkdir -p "$destination"
    echo
    echo "Window during the 50% job: $(xvfb-run -a "$probe" "$corpus" "$destination" 50 50 percent)"
}

install_missing() {
    local missing=() package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

# "name width height" of each file of a folder, read by libvips (ImageMagick's
# policy refuses pictures wider than 16,000 pixels).
sizes_in() {
    local name
    for name in $(cd "$1" && ls); do
        echo "$name $(vipsheader -f width "$1/$name") $(vipsheader -f height "$1/$name")"
    done
}

# "name width height" of each corpus file, at `percent` of its size, rounded
# to the nearest pixel as toskavel-batch rounds it.
write_targets() {
    local percent=$1
    sizes_in "$corpus" |
        awk -v p="$percent" '{ w = int(($2 * p + 50) / 100); h = int(($3 * p + 50) / 100);
                                print $1, (w < 1 ? 1 : w), (h < 1 ? 1 : h) }' \
        >"$out/targets-$percent.txt"
}

# Times one run of a tool line into a fresh, empty folder; appends
# "wall cpu peak_kib system faults" to `record`.
time_run() {
    local line=$1 percent=$2 destination=$3 record=$4
    local -a command
    read -r -a command <<<"${line#*|}"
    rm -rf "$destination"
    mkdir -p "$destination"
    /usr/bin/time -f '%e %U %S %M %R' -o "$out/time.txt" \
        bash -c '"$@"' _ "${command[0]}" "$corpus" "$destination" "$percent" "${command[@]:1}" \
        >/dev/null 2>"$out/stderr.txt" ||
        echo "warning: ${line%%|*} failed: $(head -c 300 "$out/stderr.txt")" >&2
    # The figures are the last line: a failed command's status comes before them.
    tail -n 1 "$out/time.txt" | awk '{ printf "%s %.2f %s %s %s\n", $1, $2 + $3, $4, $3, $5 }' >>"$record"
}

# "wall cpu peak_kib system faults": the medians of the runs recorded in a file.
medians() {
    local column
    for column in 1 2 3 4 5; do
        sort -g -k "$column,$column" "$1" | awk -v c="$column" '{ v[NR] = $c }
            END { printf "%s ", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
    done
    echo
}

# Says whether the outputs are the files expected, each of the expected size.
check_outputs() {
    local destination=$1 percent=$2 found
    found=$(sizes_in "$destination" 2>/dev/null)
    if [[ $found == "$(cat "$out/targets-$percent.txt")" ]]; then
        echo "sizes right"
    else
        echo "WRONG FILES OR SIZES"
    fi
}

# Total bytes of the files of `folder` whose names end in `extension`.
bytes() { find "$1" -maxdepth 1 -name "*.$2" -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }

# How many files of each extension the corpus holds: "24 JPG + 8 PNG".
corpus_summary() {
    (cd "$corpus" && ls) | awk -F. '{ n[toupper($NF)]++ }
        END { for (e in n) printf "%s%d %s", (k++ ? " + " : ""), n[e], e }'
}

report_times() {
    local title=$1 percent=$2 work=$3 i
    echo
    echo "$title: $(corpus_summary) files, median of $runs runs; ratios to ${tools[0]%%|*}"
    printf '%-30s %7s %7s %7s %8s %8s %7s %7s %7s  %s\n' tool "wall s" "cpu s" "sys s" \
        "peak MiB" "faults" "wall x" "cpu x" "peak x" check
    local base
    base=$(medians "$work/times-0.txt")
    for i in "${!tools[@]}"; do
        echo "$base $(medians "$work/times-$i.txt")" |
            awk -v tool="${tools[$i]%%|*}" -v check="$(check_outputs "$work/$i" "$percent")" '{
                printf "%-30s %7.2f %7.2f %7.2f %8.0f %8d %7.2f %7.2f %7.2f  %s\n", tool, $6, $7,
                       $9, $8 / 1024, $10, $6 / $1, $7 / $2, $8 / $3, check }'
    done
}

# toskavel-batch's median wall time as a share of each peer's the goals name.
report_goals() {
    local goal percent peer most i tosk theirs
    echo
    echo "Goals: toskavel-batch's wall time as a share of a peer's"
    for goal in "${goals[@]}"; do
        IFS='|' read -r percent peer most <<<"$goal"
        for i in "${!tools[@]}"; do
            [[ ${tools[$i]%%|*} == "$peer" ]] || continue
            tosk=$(medians "$out/job-$percent/times-0.txt" | cut -d' ' -f1)
            theirs=$(medians "$out/job-$percent/times-$i.txt" | cut -d' ' -f1)
            awk -v job="$percent% job" -v peer="$peer" -v a="$tosk" -v b="$theirs" -v most="$most" \
                'BEGIN { printf "  %-8s vs %-30s %5.2f  (goal <= %s: %s)\n", job, peer, a / b, most,
                         a / b <= most ? "met" : "NOT met" }'
        done
    done
}

report_sizes() {
    local title=$1 work=$2 i
    echo
    echo "$title: bytes written, and their ratios to the sources and to ${tools[0]%%|*}"
    printf '%-30s %12s %7s %7s %12s %7s %7s\n' "" "JPEG bytes" "/src" "/tosk" "PNG bytes" \
        "/src" "/tosk"
    local reference
    reference="$(bytes "$corpus" jpg) $(bytes "$work/0" jpg) $(bytes "$corpus" png) $(bytes "$work/0" png)"
    for i in source "${!tools[@]}"; do
        local label=sources folder=$corpus
        if [[ $i != source ]]; then
            label=${tools[$i]%%|*}
            folder=$work/$i
        fi
        echo "$reference $(bytes "$folder" jpg) $(bytes "$folder" png)" |
            awk -v label="$label" '{
                printf "%-30s %12d %7.3f %7.3f %12d %7.3f %7.3f\n", label,
                       $5, $5 / $1, $5 / $2, $6, $6 / $3, $6 / $4 }'
    done
}

# The WebP job's bytes: its sources, and what each tool wrote.
report_webp_sizes() {
    local title=$1 work=$2 i
    echo
    echo "$title: WebP bytes written, and their ratios to the sources and to ${tools[0]%%|*}"
    local reference
    reference="$(bytes "$corpus" webp) $(bytes "$work/0" webp)"
    for i in source "${!tools[@]}"; do
        local label=sources folder=$corpus
        if [[ $i != source ]]; then
            label=${tools[$i]%%|*}
            folder=$work/$i
        fi
        echo "$reference $(bytes "$folder" webp)" |
            awk -v label="$label" '{ printf "%-30s %12d %7.3f %7.3f\n", label, $3, $3 / $1, $3 / $2 }'
    done
}

# Runs a job of `percent` on the corpus; `name` (by default the percentage)
# names its folder under bench/out.
run_job() {
    local title=$1 percent=$2 name=${3:-$2} i run
    local work=$out/job-$name
    rm -rf "$work"
    mkdir -p "$work"
    write_targets "$percent"
    cat "$corpus"/* >/dev/null  # read once, so no tool pays for the first read from disk

    # Alternating: a slow spell of the machine hits every tool alike.
    for ((run = 1; run <= runs; run++)); do
        for i in "${!tools[@]}"; do
            time_run "${tools[$i]}" "$percent" "$work/$i" "$work/times-$i.txt"
        done
    done
    report_times "$title" "$percent" "$work"
    if [[ $name == webp ]]; then
        report_webp_sizes "$title" "$work"
    else
        report_sizes "$title" "$work"
    fi
}

main() {
    install_missing
    if [[ ! -x $TOSKAVEL_BATCH ]]; then
        echo "No $TOSKAVEL_BATCH: build it first (make build)." >&2
        exit 2
    fi
    local jobs=" ${BENCH_JOBS:-half thumbnails webp huge several_sizes max_size} " job
    # Only the corpora the chosen jobs use.
    if [[ ! -d $corpus && ($jobs == *" half "* || $jobs == *" thumbnails "* ||
          $jobs == *" several_sizes "* || $jobs == *" max_size "*) ]]; then
        echo "Building the corpus in $corpus (once)..."
        "$here/corpus.sh" "$corpus"
    fi
    if [[ $jobs == *" webp "* && ! -d $webp_corpus ]]; then
        echo "Building the WebP corpus in $webp_corpus (once)..."
        "$here/corpus.sh" --webp "$webp_corpus"
    fi
    if [[ $jobs == *" huge "* && ! -d $huge_corpus ]]; then
        echo "Building the huge pictures in $huge_corpus (once)..."
        "$here/corpus.sh" --huge "$huge_corpus"
    fi
    mkdir -p "$out"
    cc -O2 -o "$out/vips_thumbnails" "$here/vips_thumbnails.c" $(pkg-config --cflags --libs vips) \
        -lpthread
    echo "$(date -u +%Y-%m-%d), $(nproc) cores; $("$TOSKAVEL_BATCH" --version);" \
        "$(convert -version | sed -n 1p | cut -d' ' -f2-3); $(gm version | sed -n 1p | cut -d' ' -f1-2);" \
        "$(vipsthumbnail --vips-version)"
    for job in $jobs; do
        "job_$job"
    done
    [[ $jobs == *" half "* && $jobs == *" thumbnails "* ]] && report_goals
    [[ $jobs == *" huge "* ]] && report_huge_goals
    [[ $jobs == *" half "* ]] && event_loop_stalls
    return 0
}

main "$@"
