# Timing, checking and reporting, shared by the jobs (sourced by run.sh).

# "name width height" of each file of a folder, read by libvips in one run
# (ImageMagick's policy refuses pictures wider than 16,000 pixels).
sizes_in() {
    (cd "$1" && vipsheader -- *) 2>/dev/null |
        sed -n 's/^\(.*\): \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3/p'
}

# "name width height" of each file of `source`, at `percent` of its size,
# rounded to the nearest pixel as toskavel-batch rounds it, into the file the
# contenders read (targets-PERCENT.txt).
write_targets() {
    local source=$1 percent=$2
    sizes_in "$source" |
        awk -v p="$percent" '{ w = int(($2 * p + 50) / 100); h = int(($3 * p + 50) / 100);
                                print $1, (w < 1 ? 1 : w), (h < 1 ? 1 : h) }' \
        >"$out/targets-$percent.txt"
}

# Times one run of a tool line on `source` into a fresh, empty folder;
# appends "wall cpu peak_kib system faults" to `record`.
time_run() {
    local line=$1 source=$2 percent=$3 destination=$4 record=$5
    local -a command
    read -r -a command <<<"${line#*|}"
    rm -rf "$destination"
    mkdir -p "$destination"
    /usr/bin/time -f '%e %U %S %M %R' -o "$out/time.txt" \
        bash -c '"$@"' _ "${command[0]}" "$source" "$destination" "$percent" "${command[@]:1}" \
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

# Whether the files written are those expected (by name, whatever their
# extension), each of the expected size.
check_outputs() {
    local destination=$1 percent=$2 strip='s/\.[^. ]* / /'
    if [[ -z $(ls -A "$destination") ]]; then
        echo "nothing written"
    elif [[ $(sizes_in "$destination" | sed "$strip") == \
            "$(sed "$strip" "$out/targets-$percent.txt")" ]]; then
        echo "sizes right"
    else
        echo "WRONG FILES OR SIZES"
    fi
}

# How many files of each extension a folder holds: "24 JPG + 8 PNG".
folder_summary() {
    (cd "$1" && ls) | awk -F. '{ n[toupper($NF)]++ }
        END { for (e in n) printf "%s%d %s", (k++ ? " + " : ""), n[e], e }'
}

# The timings of a job's tools (`tools`, the first the yardstick), each with
# its ratios to the first and the check of its outputs.
report_times() {
    local title=$1 source=$2 percent=$3 work=$4 i
    echo
    echo "$title: $(folder_summary "$source") files, median of $runs runs; ratios to ${tools[0]%%|*}"
    printf '%-32s %7s %7s %7s %8s %8s %7s %7s %7s  %s\n' tool "wall s" "cpu s" "sys s" \
        "peak MiB" "faults" "wall x" "cpu x" "peak x" check
    local base
    base=$(medians "$work/times-0.txt")
    for i in "${!tools[@]}"; do
        echo "$base $(medians "$work/times-$i.txt")" |
            awk -v tool="${tools[$i]%%|*}" -v check="$(check_outputs "$work/$i" "$percent")" '{
                printf "%-32s %7.2f %7.2f %7.2f %8.0f %8d %7.2f %7.2f %7.2f  %s\n", tool, $6, $7,
                       $9, $8 / 1024, $10, $6 / $1, $7 / $2, $8 / $3, check }'
    done
}

# "extension bytes" for each extension of the files of a folder.
bytes_by_extension() {
    find -H "$1" -maxdepth 1 -type f -printf '%f %s\n' |
        awk '{ n = split($1, part, "."); s[tolower(part[n])] += $2 } END { for (e in s) print e, s[e] }'
}

# The bytes each tool wrote, per extension written, with their ratios to
# the sources' of that extension (to all the sources' when none has it, as
# in a change of format) and to the first tool's.
report_sizes() {
    local title=$1 source=$2 work=$3 i extensions
    extensions=$(bytes_by_extension "$work/0" | cut -d' ' -f1 | sort | tr '\n' ' ')
    echo
    echo "$title: bytes written, and their ratios to the sources and to ${tools[0]%%|*}"
    {
        echo "source"
        bytes_by_extension "$source"
        for i in "${!tools[@]}"; do
            [[ -n $(ls -A "$work/$i") ]] || continue
            echo "tool ${tools[$i]%%|*}"
            bytes_by_extension "$work/$i"
        done
    } | awk -v extensions="$extensions" '
        $1 == "source" { next }
        $1 == "tool" { rows[++n] = substr($0, 6); next }
        n == 0 { src[$1] = $2; all += $2 }
        n > 0 { got[n, $1] = $2 }
        function ratio(a, b) { return b > 0 ? sprintf("%7.3f", a / b) : sprintf("%7s", "-") }
        END {
            m = split(extensions, order, " ")
            for (k = 1; k <= m; k++) base[k] = order[k] in src ? src[order[k]] : all
            printf "%-32s", ""
            for (k = 1; k <= m; k++) printf " %12s %7s %7s", toupper(order[k]) " bytes", "/src", "/tosk"
            printf "\n%-32s", "sources"
            for (k = 1; k <= m; k++) printf " %12d %7s %7s", base[k], "", ""
            printf "\n"
            for (r = 1; r <= n; r++) {
                printf "%-32s", rows[r]
                for (k = 1; k <= m; k++) {
                    b = got[r, order[k]] + 0
                    printf " %12d %s %s", b, ratio(b, base[k]), ratio(b, got[1, order[k]])
                }
                printf "\n"
            }
        }'
}

# Runs a job: every tool of `tools` on `source` to `percent`, RUNS times in
# turn, then its timings and its bytes; `name` names its folder under
# bench/out.
run_job() {
    local title=$1 source=$2 percent=$3 name=$4 i run
    local work=$out/job-$name
    rm -rf "$work"
    mkdir -p "$work"
    write_targets "$source" "$percent"
    cat "$source"/* >/dev/null  # read once, so no tool pays for the first read from disk

    # Alternating: a slow spell of the machine hits every tool alike.
    for ((run = 1; run <= runs; run++)); do
        for i in "${!tools[@]}"; do
            time_run "${tools[$i]}" "$source" "$percent" "$work/$i" "$work/times-$i.txt"
        done
    done
    report_times "$title" "$source" "$percent" "$work"
    report_sizes "$title" "$source" "$work"
}

# Prints one goal and keeps it for the table at the end: what is measured,
# its figure, the most it may be ("a/b": a when pinned to fewer cores than
# all, b on all of them; "-" for no goal at that number of cores, the figure
# still shown), and the figure's unit.
goal() {
    local what=$1 figure=$2 most=$3 unit=${4:-} cores=${bench_cores:-all}
    if [[ $most == */* && $cores == all ]]; then
        most=${most#*/}
    elif [[ $most == */* ]]; then
        most=${most%/*}
    fi
    awk -v what="$what" -v figure="$figure" -v most="$most" -v unit="$unit" 'BEGIN {
        if (most == "-")
            printf "  %-62s %7.2f%s  (no goal on these cores)\n", what, figure, unit
        else
            printf "  %-62s %7.2f%s  (goal <= %s%s: %s)\n", what, figure, unit, most, unit,
                   figure <= most ? "met" : "NOT met" }'
    printf '%s|%s|%s|%s|%s\n' "$cores" "$what" "$figure" "$most" "$unit" >>"$out/goals.txt"
}

# Every goal of the run, a row each, with a column for each number of cores
# the jobs ran at.
report_goals() {
    [[ -s $out/goals.txt ]] || return 0
    echo
    echo "Every goal of this run, at each number of cores:"
    awk -F'|' -v all="$(echo "$started_on" | wc -l)" '
        !($2 in seen) { seen[$2] = 1; rows[++n] = $2 }
        !($1 in known) { known[$1] = 1; columns[++m] = $1 }
        $4 == "-" { cell[$2, $1] = sprintf("%.2f%s (no goal)", $3, $5) }
        $4 != "-" { cell[$2, $1] = sprintf("%.2f%s (<= %s: %s)", $3, $5, $4,
                                           $3 <= $4 ? "met" : "NOT met") }
        END {
            printf "  %-62s", "goal"
            for (k = 1; k <= m; k++)
                printf " %-26s", columns[k] == "all" ? "all " all " cores" : columns[k] " cores"
            printf "\n"
            for (r = 1; r <= n; r++) {
                printf "  %-62s", rows[r]
                for (k = 1; k <= m; k++)
                    printf " %-26s", (rows[r], columns[k]) in cell ? cell[rows[r], columns[k]] : "-"
                printf "\n"
            }
        }' "$out/goals.txt"
}

# The median, over the runs, of the first record's wall time as a share of
# the second's in the same run. The tools of a run are timed one right after
# the other; the machine's speed drifts from run to run, which a share of
# two medians, each from a run of its own, would carry.
paired_share() {
    paste -d' ' "$1" "$2" | awk '{ print $1 / $6 }' | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The goals of a job that compare toskavel-batch's wall time (the first
# tool's) with another tool's: each a line "label|most", the label one of
# `tools`.
report_shares() {
    local title=$1 work=$2 line peer most i
    shift 2
    echo
    echo "Goals: toskavel-batch's wall time as a share of the tool's in the same run, median of the runs"
    for line in "$@"; do
        IFS='|' read -r peer most <<<"$line"
        for i in "${!tools[@]}"; do
            [[ ${tools[$i]%%|*} == "$peer" ]] || continue
            goal "$title vs $peer" "$(paired_share "$work/times-0.txt" "$work/times-$i.txt")" "$most"
        done
    done
}
