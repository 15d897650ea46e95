#!/usr/bin/env bash
# Times toskavel-batch against libvips (and optionally ImageMagick and
# GraphicsMagick) and against the floor of only decoding the same files, each
# tool as whole processes timed from outside by /usr/bin/time: median wall
# time, CPU time (user + system), system time, peak memory and minor page
# faults, and the bytes each wrote; then every goal, met or not. Installs what
# it needs with apt-get (run it as root) and builds each corpus the first
# time a job needs it. RUNS=n sets the runs per tool (default 5); BENCH_JOBS
# names the jobs to run (default: all but magick). Each job is a function
# job_NAME in a file of jobs/. Every job runs pinned (taskset) to each
# number of cores of CORES in turn (default "2 all": the first two cores
# this was started on, then all of them), every tool on the same cores, the
# peers with as many processes or threads as there are cores; the goals
# come at the end with a column for each.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
export TOSKAVEL_BATCH=${TOSKAVEL_BATCH:-$(dirname "$here")/build/toskavel-batch}
build=$(dirname "$TOSKAVEL_BATCH")
decode_floor=$build/decode_floor
corpus=$here/corpus
webp_corpus=$here/corpus-webp
heif_corpus=$here/corpus-heif
small_pngs_corpus=$here/corpus-small-pngs
tree_corpus=$here/corpus-tree
huge_corpus=$here/corpus-huge
out=$here/out
runs=${RUNS:-5}
default_jobs="quality half thumbnails window webp heif many_pngs tree huge several_sizes max_size"
# The presets are the built-in ones, whatever the user running this keeps.
export XDG_CONFIG_HOME=$out/no-settings
export out decode_floor

core_counts=${CORES:-2 all}
# The cores this was started on, one a line.
started_on=$(taskset -p -c $$ | sed 's/.*: //' | tr ',' '\n' |
             awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')

packages=(mate-backgrounds ukui-wallpapers imagemagick graphicsmagick libvips-tools libvips-dev
          libheif-examples libjpeg-dev libpng-dev time xvfb xauth)

source "$here/measure.sh"
source "$here/contenders.sh"
for jobs_file in "$here"/jobs/*.sh; do
    source "$jobs_file"
done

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

# Builds a corpus with corpus.sh (its options first) the first time a job
# needs it.
need_corpus() {
    local folder=$1
    shift
    [[ -d $folder ]] && return
    echo "Building $folder (once)..."
    # Not timed: on every core whatever the job's.
    taskset -c "$(echo "$started_on" | paste -sd,)" "$here/corpus.sh" "$@" "$folder"
}

main() {
    install_missing
    if [[ ! -x $TOSKAVEL_BATCH ]]; then
        echo "No $TOSKAVEL_BATCH: build it first (make build)." >&2
        exit 2
    fi
    local jobs=${BENCH_JOBS:-$default_jobs} job
    for job in $jobs; do
        if [[ $(type -t "job_$job") != function ]]; then
            echo "No job \"$job\"; the jobs: $default_jobs magick" >&2
            exit 2
        fi
    done
    mkdir -p "$out"
    rm -f "$out/goals.txt"
    cc -O2 -o "$out/vips_thumbnails" "$here/vips_thumbnails.c" $(pkg-config --cflags --libs vips) \
        -lpthread
    cmake --build "$build" --target decode_floor >/dev/null
    echo "$(date -u +%Y-%m-%d), $(nproc) cores, jobs at ${core_counts// / and } of them;" \
        "$("$TOSKAVEL_BATCH" --version);" \
        "$(vipsthumbnail --vips-version)"
    local cores
    for job in $jobs; do
        for cores in $core_counts; do
            pin_to "$cores"
            echo
            echo "=== $job on $bench_cores cores ($bench_cpus)"
            "job_$job"
        done
    done
    pin_to all
    report_goals
}

# Pins this shell, and so every tool it starts, to `cores` of those it was
# started on ("all", or the first N); sets bench_cores (how many: "all" or
# the number) and bench_cpus (which, for taskset).
pin_to() {
    local count=$1
    [[ $count == all ]] || ((count < $(echo "$started_on" | wc -l))) || count=all
    if [[ $count == all ]]; then
        bench_cpus=$(echo "$started_on" | paste -sd,)
    else
        bench_cpus=$(echo "$started_on" | head -n "$count" | paste -sd,)
    fi
    bench_cores=$count
    taskset -p -c "$bench_cpus" $$ >/dev/null
    export bench_cores bench_cpus
}

main "$@"
