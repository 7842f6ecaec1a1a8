#!/usr/bin/env bash
# Installs this build into a temporary prefix, checks the installed tree (the
# desktop entry, the AppStream entry, the man pages, the MIME and desktop
# databases the install updated) and starts the installed program there; then
# makes the Debian package, checks its files, dependencies and lintian's
# verdict, and starts the program from the unpacked package.
# Usage: install_test.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail
build="$1"
source="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh user: no settings, no data folder.
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" QT_QPA_PLATFORM=offscreen

metainfo=share/metainfo/org.kotoriba.Kotoriba.metainfo.xml
files=(bin/kotoriba bin/kotoriba-tool lib/kotoriba/kotoriba-tool-online
  lib/kotoriba/kotoriba-tool-draw lib/kotoriba/kotoriba-tool-listen share/kotoriba/soundfont.sf2
  share/applications/kotoriba.desktop share/mime/packages/kotoriba.xml "$metainfo"
  share/man/man1/kotoriba.1.gz share/man/man1/kotoriba-tool.1.gz
  share/doc/kotoriba/copyright share/doc/kotoriba/changelog.gz)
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
  # export runs in the tool's drawing program, found beside the installed tool.
  "$bin/kotoriba-tool" export "$source/samples/sakura.ksd" "$tmp/export-$2.png" \
    | grep -q '"written":true' || fail "$bin/kotoriba-tool export"
  # --version and --help on stdout with status 0.
  for program in kotoriba kotoriba-tool; do
    "$bin/$program" --version | grep -qx "$program 1\.[0-9.]*" || fail "$program --version"
    # grep reads the whole help: with -q it would stop at the first line, and a
    # help longer than the pipe's first write would end in SIGPIPE.
    "$bin/$program" --help | grep '^usage: \|^使い方: ' >/dev/null || fail "$program --help"
  done
}

# A man page that groff reads without a warning and that names every option
# (or command) the program's --help lists.
check_man_page() {
  local page="$1" help="$2" warnings
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man $page"
  [ -z "$warnings" ] || fail "man $page: $warnings"
  local text
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  for word in $(grep -o -- '--[a-z-]*\|^  [a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$word" <<<"$text" || fail "$page does not name $word"
  done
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
[ "$(readlink "$prefix/share/kotoriba/soundfont.sf2")" = /usr/share/sounds/sf2/default-GM.sf2 ] \
  || fail "soundfont.sf2 outside /usr leads to $(readlink "$prefix/share/kotoriba/soundfont.sf2")"
desktop="$prefix/share/applications/kotoriba.desktop"
desktop-file-validate "$desktop" || fail "desktop file"
grep -qx 'Exec=kotoriba %f' "$desktop" || fail "Exec line"
types=(application/x-kotoriba-song audio/midi application/vnd.recordare.musicxml+xml
  application/vnd.recordare.musicxml)
for type in "${types[@]}"; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "MimeType lacks $type"
done
appstreamcli validate --no-net "$prefix/$metainfo" || fail "AppStream entry"
# The install itself updated the MIME and desktop databases of the prefix.
for glob in 'application/x-kotoriba-song:\*\.ksd' 'application/vnd.recordare.musicxml+xml:\*\.musicxml' \
  'application/vnd.recordare.musicxml:\*\.mxl'; do
  grep -q "^50:$glob$" "$prefix/share/mime/globs2" || fail "mime glob $glob"
done
for type in "${types[@]}"; do
  grep -qx "$type=kotoriba.desktop;" "$prefix/share/applications/mimeinfo.cache" \
    || fail "desktop database lacks $type"
done
# The man pages are in English, as the help in English is.
check_man_page "$prefix/share/man/man1/kotoriba.1.gz" "$(LANGUAGE=en "$prefix/bin/kotoriba" --help)"
check_man_page "$prefix/share/man/man1/kotoriba-tool.1.gz" \
  "$(LANGUAGE=en "$prefix/bin/kotoriba-tool" --help)"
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
grep -q ' \./usr/share/kotoriba/soundfont\.sf2 -> \.\./sounds/sf2/default-GM\.sf2$' <<<"$listing" \
  || fail "the package's SoundFont link is not relative"
grep -q ' \./usr/share/mime/mime\.cache$' <<<"$listing" && fail "the package holds a MIME database"
# No error, no missing manual page, no missing hardening.
verdict="$(lintian --info "$deb" 2>&1 | grep -v '^N:' || true)"
echo "$verdict"
grep -q '^E: ' <<<"$verdict" && fail "lintian: errors"
grep -q 'no-manual-page\|hardening-no-' <<<"$verdict" && fail "lintian: manual pages or hardening"
lintian -I "$deb" 2>&1 | grep 'hardening-no-' && fail "lintian: hardening"
dpkg-deb -x "$deb" "$tmp/root"
check_run "$tmp/root/usr/bin" deb
echo "installed tree and package ok"
