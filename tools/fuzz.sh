#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a
# bounded time (seconds, default 60) on a corpus seeded with small fixtures.
#   tools/fuzz.sh [seconds] [target...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-fuzz"
secs="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_xml fuzz_pack fuzz_strings ImageFuzz)

CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -DZV_FUZZ=ON -DZV_TESTS=ON -DZV_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}" zvpack zxml

seed() { # target name bytes...
  mkdir -p "$dir/corpus/$1"
  printf '%b' "$3" >"$dir/corpus/$1/$2"
}
seeds="$dir/corpus/seed-src"
mkdir -p "$seeds/pack/images"
printf '<?xml version="1.0"?>\n<settings a=1 b="two words">\n  <!-- c --><k>&lt;v&gt; &#233;</k><e/></settings>\n' >"$seeds/doc.xml"
printf '<Workbook><Row><Cell><Data ss:Type="String">title</Data></Cell><Cell><Data>Level %%1%% of %%2%% %%sub%%</Data></Cell></Row><Row><Data>sub</Data><Data>x &amp; y</Data></Row><Row><Data>FLASH_a</Data><Data>%%1%%</Data></Row></Workbook>\n' >"$seeds/strings.xml"
printf 'a\r\nb' >"$seeds/pack/images/a.txt"
printf 'x' >"$seeds/pack/B.png"
"$dir/zxml" "$seeds/doc.xml" "$seeds/doc.zxml"
"$dir/zxml" "$seeds/strings.xml" "$seeds/strings.zxml"
"$dir/zvpack" "$seeds/pack" "$seeds/seed.zvp"
mkdir -p "$dir/corpus/fuzz_xml" "$dir/corpus/fuzz_strings" "$dir/corpus/fuzz_pack" "$dir/corpus/ImageFuzz"
cp "$seeds/doc.xml" "$seeds/doc.zxml" "$dir/corpus/fuzz_xml/"
cp "$seeds/strings.xml" "$seeds/strings.zxml" "$dir/corpus/fuzz_strings/"
cp "$seeds/seed.zvp" "$dir/corpus/fuzz_pack/"

status=0
for t in "${targets[@]}"; do
  echo "== $t for ${secs}s"
  mkdir -p "$dir/crashes/$t"
  if ! "$dir/fuzz/$t" -max_total_time="$secs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/crashes/$t/" -print_final_stats=1 "$dir/corpus/$t" 2>"$dir/$t.log"; then
    echo "!! $t failed; see $dir/$t.log and $dir/crashes/$t/"
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs" "$dir/$t.log" || true
done
exit $status
