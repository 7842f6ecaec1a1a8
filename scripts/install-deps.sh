#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kotoriba
# needs. Does nothing when they are all there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-tidy libtsan2
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-webengine-dev qt6-translations-l10n qt6-svg-dev
  qt6-multimedia-dev
  qt6-l10n-tools qt6-tools-dev
  libfluidsynth-dev fluidsynth timgm6mb-soundfont
  librtmidi-dev libcurl4-openssl-dev libpugixml-dev libzip-dev
  libsndfile1-dev libaubio-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  googletest libgtest-dev libgmock-dev libbenchmark-dev libsmf-dev libportsmf-dev
  nginx-light poppler-utils xvfb xauth strace
  dpkg-dev fakeroot file desktop-file-utils shared-mime-info lintian appstream man-db groff-base
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
