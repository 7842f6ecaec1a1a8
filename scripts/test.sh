#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the CTest suite (GUI
# tests on Qt's offscreen platform), clang-tidy's checks (.clang-tidy) on the
# engine sources, the engine tests under AddressSanitizer and UBSan, the
# threaded ones (platform, playback, report) under ThreadSanitizer, and each
# fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${KOTORIBA_JOBS:-$(nproc)}"
fuzz_seconds="${KOTORIBA_FUZZ_SECONDS:-20}"

scripts/install-deps.sh

echo "== build and test (dev)"
scripts/build.sh dev
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== clang-tidy on the engine sources"
# The engine: the folders of src/ that build an engine library (their ui/
# subfolders are not), as the dev build's compile commands compile them.
engine="$(grep -l kotoriba_engine_library src/*/CMakeLists.txt | xargs -n1 dirname |
  xargs -n1 basename | paste -sd '|')"
run-clang-tidy -p build -j "$jobs" -quiet "/src/($engine)/[^/]*\.cpp\$" >build/clang-tidy.log 2>&1 ||
  { sed 's/\x1b\[[0-9;]*m//g' build/clang-tidy.log | grep -A3 -E '(error|warning):'; exit 1; }

echo "== engine tests under ASan and UBSan"
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L engine

echo "== platform, playback and report tests under ThreadSanitizer"
# Only what these tests need is built: the test preset names them. Cases are
# listed as program.Suite.Case (program_NOT_BUILT before the first build).
cmake --preset tsan >/dev/null
mapfile -t tsan_tests < <(ctest --preset tsan -N | sed -n 's/^ *Test *#[0-9]*: //p' |
  sed 's/\..*//; s/_NOT_BUILT$//' | sort -u)
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
ctest --preset tsan -j "$jobs"

echo "== fuzz targets (${fuzz_seconds} s each)"
if ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  scripts/build.sh fuzz
  for target in build-fuzz/fuzz/fuzz_*; do
    name="$(basename "$target")"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    if [ -d "fuzz/seeds/$name" ]; then seeds=("fuzz/seeds/$name"); fi
    # fuzz/<target>.options holds the target's own flags, one a line: its
    # -max_len covers the largest input the reader accepts, which libFuzzer
    # would otherwise take from the largest seed.
    options=()
    if [ -f "fuzz/$name.options" ]; then mapfile -t options <"fuzz/$name.options"; fi
    echo "-- $name ${options[*]}"
    "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      "${options[@]}" -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"build-fuzz/$name.log" \
      || { tail -50 "build-fuzz/$name.log"; exit 1; }
    # fuzz/<target>.small.options: a second run on small inputs, for a target
    # whose full-size inputs take long each, so that its parsing is mutated
    # thousands of times a second too.
    if [ -f "fuzz/$name.small.options" ]; then
      mapfile -t small <"fuzz/$name.small.options"
      mkdir -p "$corpus-small"
      echo "-- $name ${small[*]}"
      "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        "${small[@]}" -print_final_stats=0 "$corpus-small" "${seeds[@]}" \
        2>"build-fuzz/$name-small.log" || { tail -50 "build-fuzz/$name-small.log"; exit 1; }
    fi
  done
else
  echo "no fuzz targets"
fi
echo "all tests passed"
