#!/usr/bin/env bash
# Fuzzes each format family (or those named in FUZZ_ONLY, such as
# "webp jxl") for FUZZ_SECONDS (default 180), seeded with the
# hostile corpus and writing into its own format. The deep families (16-bit
# PNG, TIFF, PNM and JPEG XL, 10- and 12-bit AVIF and HEIC), seeded with
# make_deep_seeds.py's files too, are written into every format that keeps
# their samples and into JPEG, which reads them in bands at 8 bits.
# Crashing inputs are kept in FUZZ_DIR/crashes; the executions of each
# family are printed at the end. An image may have 2^28 pixels, which under
# the sanitizers takes seconds and gigabytes to decode and rescale: the
# time and memory limits allow that.
set -euo pipefail
fuzzer=$1
dir=${FUZZ_DIR:-$(dirname "$fuzzer")/fuzz-work}
seconds=${FUZZ_SECONDS:-180}
here=$(dirname "$0")

rm -rf "$dir/seeds" && mkdir -p "$dir/seeds" "$dir/crashes"
python3 "$here/../hostile/make_corpus.py" "$dir/seeds"
python3 "$here/make_deep_seeds.py" "$dir/seeds"
deep=png,tif,ppm,jxl,avif,heic,jpg

export ASAN_OPTIONS=suppressions=$here/../sanitizer/asan.supp
export LSAN_OPTIONS=suppressions=$here/../sanitizer/lsan.supp:print_suppressions=0
status=0
# family, the seeds' name prefixes, the extensions written
for family in "png png png" "jpeg jpeg jpg" "tiff tiff tif" "gif gif gif" "pnm pnm|pbm|ppm16 ppm" \
              "pcx pcx pcx" "icons ico|cur|ani cur" "tga tga tga" "xpm xpm xpm" "bmp bmp bmp" \
              "webp webp webp" "avif avif avif" "heic heic heic" "jxl jxl jxl" \
              "png16 png16 $deep" "tiff16 tiff16 $deep" "pnm16 ppm16 $deep" "jxl16 jxl16 $deep" \
              "avif10 avif10 $deep" "heic10 heic10 $deep"; do
  set -- $family
  name=$1 prefixes=$2 extension=$3
  if [ -n "${FUZZ_ONLY:-}" ] && ! [[ " $FUZZ_ONLY " == *" $name "* ]]; then
    continue
  fi
  corpus="$dir/corpus-$name"
  mkdir -p "$corpus"
  find "$dir/seeds" -type f | grep -E "/($prefixes)-" | xargs -r cp -t "$corpus"
  echo "== $name: $seconds s, written as .${extension//,/ or .}"
  if ! TOSKAVEL_FUZZ_OUTPUT=$extension "$fuzzer" "$corpus" -max_total_time="$seconds" \
       -max_len=65536 -rss_limit_mb=6144 -timeout=60 -print_final_stats=1 \
       -artifact_prefix="$dir/crashes/$name-" > "$dir/$name.log" 2>&1; then
    status=1
    echo "   crashed: see $dir/$name.log and $dir/crashes/"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$dir/$name.log" | sed 's/^/   /'
done
exit $status
