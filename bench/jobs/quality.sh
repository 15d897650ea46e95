# Each resampling setting's figures on the test pictures (gratings, a zone
# plate, an edge, lines and a photo, at 50, 37, 25 and 10%, from PNG and
# JPEG) against its marks. No timing: it runs once, whatever the cores.

job_quality() {
    [[ -s $out/job-quality.txt ]] && [[ ${quality_done:-} == yes ]] && return
    cmake --build "$build" --target resampling_quality >/dev/null
    "$build/tests/resampling_quality" | tee "$out/job-quality.txt" || true
    quality_done=yes
    printf '%s|%s|%s|%s|%s\n' "$bench_cores" "resampling quality marks missed" \
        "$(grep -c MISSED "$out/job-quality.txt")" 0 "" >>"$out/goals.txt"
}
