#!/usr/bin/env bash
# Pictures of the main window and of every dialog, in Japanese and in English,
# for looking at what a user sees: the window tests of both languages keep a
# picture of each window they check (KOTORIBA_SCREENSHOT_DIR), and the
# program itself renders its window with a sample song. Needs a dev build
# (scripts/build.sh dev); no display.
#
#   scripts/screenshots.sh [FOLDER]     (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export KOTORIBA_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j4 -R 'SpeaksTheLanguageOfTheTranslation|MainWindowLanguageTest' \
  --output-on-failure >/dev/null
for language in ja en; do
  build/bin/kotoriba --language "$language" \
    --screenshot "$out/program_window_$language.png" samples/sakura.ksd
done
ls "$out"
