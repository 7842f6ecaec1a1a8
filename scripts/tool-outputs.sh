#!/usr/bin/env bash
# Writes every output of kotoriba-tool for the samples and the fuzz seeds into
# OUTDIR, so two builds can be compared with `diff -r`:
#   scripts/tool-outputs.sh /tmp/before build/bin/kotoriba-tool
#   ... change, rebuild ...
#   scripts/tool-outputs.sh /tmp/after build/bin/kotoriba-tool && diff -r /tmp/before /tmp/after
# A third argument adds the MIDI files of a folder (scripts/midi-corpus.py writes some;
# `KOTORIBA_KEEP_MIDI_FIXTURES=DIR ctest --test-dir build` keeps the tests' MIDI
# fixtures in DIR).
set -uo pipefail
out="${1:?usage: tool-outputs.sh OUTDIR [TOOL]}"
tool="$(realpath "${2:-build/bin/kotoriba-tool}")"
extra="${3:+$(realpath "$3")}"
cd "$(dirname "$0")/.."
mkdir -p "$out"
run() { # name, then the command's arguments; stdout, stderr and status are kept
  local name="$1"; shift
  "$tool" "$@" >"$out/$name.out" 2>"$out/$name.err"
  echo $? >"$out/$name.status"
}
for song in samples/*.ksd; do
  base="$(basename "$song" .ksd)"
  run "song-dump-$base" song-dump "$song"
  run "render-$base" render "$song" "$out/render-$base.mid"
  run "play-$base" play "$song" --midi-out "record:$out/play-$base.record"
  # The record lines carry times; only the messages are compared.
  cut -d' ' -f2- "$out/play-$base.record" >"$out/play-$base.messages" 2>/dev/null
  rm -f "$out/play-$base.record"
done
for midi in samples/*.mid fuzz/seeds/*/*.mid ${extra:+"$extra"/*.mid}; do
  base="$(basename "$(dirname "$midi")")-$(basename "$midi" .mid)"
  run "midi-dump-$base" midi-dump "$midi"
  run "midi-write-$base" midi-write "$midi" "$out/midi-write-$base.mid"
  run "import-$base" import "$midi"
done
# Outputs name their files; the folder's own name is not compared.
sed -i "s#$out#OUT#g" "$out"/*.out "$out"/*.err
echo "tool outputs in $out"
