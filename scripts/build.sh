#!/usr/bin/env bash
# Configures and builds one preset (default: dev).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
cmake --preset "$preset" >/dev/null
# KOTORIBA_JOBS caps the parallel compiles (several builds sharing a machine).
cmake --build --preset "$preset" -j "${KOTORIBA_JOBS:-$(nproc)}"
