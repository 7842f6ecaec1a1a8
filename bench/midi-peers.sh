#!/usr/bin/env bash
# The warm read of the real-like file (387 KB, 17 tracks with controllers,
# bends and lyrics) by our reader, libsmf and portSMF (bench_midi) and by the
# JavaScript parsers midi-file and @tonejs/midi, in one run pinned to one
# processor. The JavaScript parsers are installed from the npm registry into
# NPM_DIR, outside the source tree and the build.
#
# Usage: bench/midi-peers.sh [BUILD_DIR] [NPM_DIR] [CPU]
#   (default build-release, ${TMPDIR:-/tmp}/kotoriba-midi-peers, processor 2)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
modules="${2:-${TMPDIR:-/tmp}/kotoriba-midi-peers}"
cpu="${3:-2}"
bench="$build/bench/bench_midi"
if [ ! -x "$bench" ]; then
  echo "no $bench: build the release preset first (scripts/build.sh release)" >&2
  exit 2
fi
mkdir -p "$modules"
if [ ! -d "$modules/node_modules/midi-file" ] || [ ! -d "$modules/node_modules/@tonejs/midi" ]; then
  npm install --prefix "$modules" --no-save --no-audit --no-fund --ignore-scripts \
    midi-file@1.2.4 @tonejs/midi@2.0.28 >/dev/null
fi
file="$(mktemp --suffix=.mid)"
trap 'rm -f "$file"' EXIT
"$bench" --write-real-like "$file"
echo "real-like file: $(stat -c %s "$file") bytes; processor $cpu; $(uptime)"
taskset -c "$cpu" "$bench" --benchmark_filter='(ReadAndToNotes|LibsmfLoad|PortsmfLoad)/2$' \
  2>/dev/null | grep -E '^BM_|could not'
taskset -c "$cpu" node bench/midi_peers.js "$file" "$modules"
