#!/usr/bin/env bash
# Start-up and memory of the program: runs `kotoriba --screenshot` on Qt's
# offscreen platform under /usr/bin/time -v and reports the wall-clock time
# from start to the saved screenshot and the peak resident memory (the window
# fully set up and idle). Targets: under 400 ms and under 120 MB.
#
# Usage: bench/startup.sh [PATH/TO/kotoriba] [RUNS]   (default build/bin/kotoriba, 5 runs)
# Exits 1 when the median of the runs misses a target.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/bin/kotoriba}"
runs="${2:-5}"
time_limit_ms=400
memory_limit_kb=$((120 * 1024))

if [ ! -x "$program" ]; then
  echo "no program at $program (build it first, or pass its path)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One untimed run first, so that every timed run finds the files in the page cache.
"$program" --screenshot "$work/warm.png" >/dev/null 2>&1

times_ms=()
memory_kb=()
for ((i = 1; i <= runs; i++)); do
  start_ns="$(date +%s%N)"
  /usr/bin/time -v -o "$work/time.txt" "$program" --screenshot "$work/shot.png" \
    >/dev/null 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  end_ns="$(date +%s%N)"
  [ -s "$work/shot.png" ] || { echo "no screenshot written" >&2; exit 1; }
  # time -v gives the wall clock in hundredths ("... (h:mm:ss or m:ss): 0:00.07");
  # the clock around it gives milliseconds. The larger of the two counts.
  elapsed="$(sed -n 's/.*Elapsed (wall clock) time.*): //p' "$work/time.txt")"
  time_v_ms="$(awk -v t="$elapsed" 'BEGIN { n = split(t, p, ":"); s = 0;
        for (i = 1; i <= n; i++) s = s * 60 + p[i]; printf "%d", s * 1000 + 0.5 }')"
  ms=$(((end_ns - start_ns) / 1000000))
  [ "$time_v_ms" -gt "$ms" ] && ms="$time_v_ms"
  kb="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")"
  times_ms+=("$ms")
  memory_kb+=("$kb")
  rm -f "$work/shot.png"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_median="$(median "${times_ms[@]}")"
memory_median="$(median "${memory_kb[@]}")"

echo "start-up to saved screenshot: median ${time_median} ms over ${runs} runs (${times_ms[*]} ms); target < ${time_limit_ms} ms"
echo "peak resident memory: median $((memory_median / 1024)) MB (${memory_median} kB); target < $((memory_limit_kb / 1024)) MB"

status=0
if [ "$time_median" -ge "$time_limit_ms" ]; then echo "start-up too slow" >&2; status=1; fi
if [ "$memory_median" -ge "$memory_limit_kb" ]; then echo "too much memory" >&2; status=1; fi
exit "$status"
