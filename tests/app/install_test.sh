#!/usr/bin/env bash
# Installs this build into a temporary prefix, checks the installed tree and
# starts the installed program there; then makes the Debian package, checks
# its files and dependencies and starts the program from the unpacked package.
# Usage: install_test.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail
build="$1"
source="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh user: no settings, no data folder.
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" QT_QPA_PLATFORM=offscreen

files=(bin/kotoriba bin/kotoriba-tool share/kotoriba/help/index.html
  share/kotoriba/soundfont.sf2 share/applications/kotoriba.desktop
  share/mime/packages/kotoriba.xml)
sizes=(16 22 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do files+=("share/icons/hicolor/${size}x${size}/apps/kotoriba.png"); done

# Starts an installed program on a song and checks the screenshot's size.
check_run() {
  local bin="$1" shot="$tmp/shot-$2.png"
  "$bin/kotoriba" "$source/samples/sakura.ksd" --midi-out none --screenshot "$shot" \
    || fail "$bin/kotoriba did not start"
  local size width height
  size=$(file "$shot" | grep -o 'PNG image data, [0-9]* x [0-9]*') || fail "screenshot $(file "$shot")"
  read -r width height < <(echo "$size" | sed 's/.*, \([0-9]*\) x \([0-9]*\)/\1 \2/')
  [ "$height" -eq 730 ] || fail "screenshot $size"
  # On a screen of pixel ratio 2 the window is twice as large.
  QT_SCALE_FACTOR=2 "$bin/kotoriba" --midi-out none --screenshot "$shot" || fail "at scale 2"
  file "$shot" | grep -q "PNG image data, $((width * 2)) x $((height * 2))" \
    || fail "at scale 2: $(file "$shot")"
  "$bin/kotoriba-tool" song-dump "$source/samples/sakura.ksd" | grep -q '"measureCount"' \
    || fail "$bin/kotoriba-tool song-dump"
}

echo "== cmake --install"
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${files[@]}"; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
[ -L "$prefix/share/kotoriba/soundfont.sf2" ] || fail "soundfont.sf2 is no link"
for size in "${sizes[@]}"; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/kotoriba.png" \
    | grep -q "PNG image data, $size x $size" || fail "icon of ${size} px"
done
desktop="$prefix/share/applications/kotoriba.desktop"
desktop-file-validate "$desktop" || fail "desktop file"
grep -qx 'Exec=kotoriba %f' "$desktop" || fail "Exec line"
grep -q '^MimeType=.*application/x-kotoriba-song;.*audio/midi;' "$desktop" || fail "MimeType"
update-mime-database "$prefix/share/mime"
grep -q '^50:application/x-kotoriba-song:\*\.ksd$' "$prefix/share/mime/globs2" || fail "mime glob"
check_run "$prefix/bin" prefix

echo "== Debian package"
cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >/dev/null
deb="$(ls "$tmp"/deb/kotoriba_*.deb)"
info="$(dpkg-deb -I "$deb")"
depends="$(sed -n 's/^ Depends: //p' <<<"$info")"
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libfluidsynth3 qt6-qpa-plugins \
  fonts-ipafont-gothic timgm6mb-soundfont shared-mime-info; do
  grep -q "$package" <<<"$depends" || fail "no dependency on $package"
done
listing="$(dpkg-deb -c "$deb")"
for f in "${files[@]}"; do
  grep -q " \./usr/$f\( ->\|$\)" <<<"$listing" || fail "package lacks /usr/$f"
done
dpkg-deb -x "$deb" "$tmp/root"
check_run "$tmp/root/usr/bin" deb
echo "installed tree and package ok"
