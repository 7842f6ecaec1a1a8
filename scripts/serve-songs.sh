#!/usr/bin/env bash
# Builds the song catalogue of a folder of song files (default samples/Archive,
# or samples when there is no such folder) and serves it with nginx on
# 127.0.0.1:8642 (KOTORIBA_SERVE_PORT to change) until stopped with Ctrl-C.
# Then start the program (scripts/run.sh) and press ダウンロード.
#
#   scripts/serve-songs.sh [FOLDER]
set -euo pipefail
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${KOTORIBA_SERVE_PORT:-8642}"

if [[ $# -ge 1 ]]; then
  songs="$(cd "$caller" && cd "$1" && pwd)"
elif [[ -d "$root/samples/Archive" ]]; then
  songs="$root/samples/Archive"
else
  songs="$root/samples"
fi

cd "$root"
scripts/install-deps.sh
# Only the catalogue builder is built (in the dev build folder, configured
# once); KOTORIBA_JOBS caps the parallel compiles as for scripts/build.sh.
[ -f build/build.ninja ] || cmake --preset dev >/dev/null
cmake --build build --target build_catalogue -j "${KOTORIBA_JOBS:-$(nproc)}"

work="$(mktemp -d "${TMPDIR:-/tmp}/kotoriba-songs.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$root/build/tools/build_catalogue" "$songs" "$work/catalogue" --base "http://127.0.0.1:$port"
sed -e "s|@PREFIX@|$work|g" -e "s|@LISTEN@|127.0.0.1:$port|g" \
    -e "s|@CATALOGUE@|$work/catalogue|g" "$root/server/kotoriba-songs.conf.in" >"$work/nginx.conf"
echo "Serving $songs on http://127.0.0.1:$port/ (Ctrl-C stops)"
nginx -p "$work" -c "$work/nginx.conf" -g 'daemon off;' &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
wait "$server"
