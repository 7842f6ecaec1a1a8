#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kotoriba with the given
# arguments, from the folder it was called in: file names are taken from
# there, and that folder is the program's start folder (its Archive folder).
set -euo pipefail
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build.sh dev
cd "$caller"
exec "$root/build/bin/kotoriba" "$@"
