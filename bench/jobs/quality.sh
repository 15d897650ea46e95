# Each resampling setting's figures on the test pictures (gratings, a zone
# plate, an edge, lines and a photo, at 50, 37, 25 and 10%, from PNG and
# JPEG) against its marks; no timing.

job_quality() {
    cmake --build "$build" --target resampling_quality >/dev/null
    echo "== Resampling quality"
    if "$build/tests/resampling_quality" | tee "$out/job-quality.txt"; then
        echo "quality: every mark met" >>"$out/goals.txt"
    else
        echo "quality: some marks MISSED (see $out/job-quality.txt)" >>"$out/goals.txt"
    fi
}
