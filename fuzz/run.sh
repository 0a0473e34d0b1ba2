#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a given time.
#   bash fuzz/run.sh like 600      fuzz_like for 600 seconds
#   bash fuzz/run.sh cp932 600     fuzz_cp932 for 600 seconds
#   bash fuzz/run.sh search_index 600   fuzz_search_index for 600 seconds
#   bash fuzz/run.sh convert_lines 600, convert_oneline, convert_pdic, convert_csv, convert_glossary
# Extra arguments after the seconds go to libFuzzer (e.g. -max_len=8192).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
target=${1:?usage: bash fuzz/run.sh like|cp932|search_index|convert_lines|convert_oneline|convert_pdic|convert_csv|convert_glossary [seconds] [libFuzzer options...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))

case "$target" in
  like|cp932|search_index|convert_lines|convert_oneline|convert_pdic|convert_csv|convert_glossary) ;;
  *) echo "unknown target '$target' (like, cp932, search_index, convert_lines, convert_oneline, convert_pdic, convert_csv or convert_glossary)" >&2; exit 2 ;;
esac

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWORDMOOR_FUZZ=ON -DWORDMOOR_TESTS=OFF -DWORDMOOR_BENCH=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target"

# New inputs the fuzzer finds go to a working corpus in the build folder; the handwritten
# seeds in fuzz/corpus/ are read but never written. Crashes and hangs land in artifacts/.
work="$build/fuzz/work/$target"
artifacts="$build/fuzz/artifacts/$target"
mkdir -p "$work" "$artifacts"

exec "$build/fuzz/fuzz_$target" "$work" "$root/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@"
