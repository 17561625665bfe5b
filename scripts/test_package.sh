#!/usr/bin/env bash
# The Debian package of the Linux programs, as a user gets it: built from
# the optimised tree by scripts/package.sh, checked by lintian,
# desktop-file-validate and appstreamcli, unpacked into a temporary root
# (dpkg-deb -x), its manual pages formatted by man, its icons looked at, and
# its kuvpac started there on a virtual X server with the menu entry's
# command line (tests/packaging/desktop_session.sh).
#
#   scripts/test_package.sh BUILD_DIR
#
# Where the virtual X server cannot start, the window checks count as
# skipped. The last line is "package: N passed, N failed, N skipped".
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
stage=package
. "$top/scripts/stage_results.sh"
why=
check() { # name, then a command that succeeds when the check holds
  local name=$1; shift
  if "$@"; then count "PASS $name"; else count "FAIL $name${why:+: $why}"; fi
  why=
}
stage_started=$(date +%s.%N)

# The logs, the unpacked package and the screenshots stay for a look after
# a failure.
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"

echo "-- building the package"
if ! "$top/scripts/package.sh" "$build" >"$work/package.log" 2>&1; then
  tail -n 40 "$work/package.log"
  count "FAIL scripts/package.sh builds the package"
  summary
  exit 1
fi
deb=$(tail -n 1 "$work/package.log")
version=$("$build/bin/kuvpac" --version | awk '{ print $2 }')
name=kuvpac_${version}_$(dpkg --print-architecture).deb
why="it made $deb"
check "scripts/package.sh builds $name" [ "$deb" = "$build/$name" -a -f "$deb" ]
[ -f "$deb" ] || { summary; exit 1; }

lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
grep -E '^[EWI]:' "$work/lintian.log" | sed 's/^/  lintian: /'
why="$(grep -cE '^[EW]:' "$work/lintian.log") errors and warnings"
check 'lintian finds no error and no warning in the package' \
  [ "$lintian_status" = 0 -a -z "$(grep -E '^[EW]:' "$work/lintian.log")" ]

# The runtime libraries as dpkg-shlibdeps found them in the programs.
depends=$(dpkg-deb -f "$deb" Depends)
has_runtimes() {
  local library
  for library in libsdl2-2.0 zlib1g libminizip libpng16 liblz4; do
    grep -qE "(^|, )$library[^ ,]* " <<<"$depends" || return 1
  done
}
why="Depends: $depends"
check 'the package depends on the SDL2, zlib, minizip, libpng and LZ4 runtime packages' has_runtimes

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
app_id=$(basename "$(ls "$share"/applications/*.desktop 2>/dev/null | head -n 1)" .desktop)
missing=()
for file in usr/bin/kuvpac usr/bin/kuvpac-headless usr/share/kuvpac/PUCKMAN.PAC \
  "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
  usr/share/icons/hicolor/{32x32,64x64,128x128,256x256}/apps/"$app_id.png" \
  usr/share/man/man6/kuvpac.6.gz usr/share/man/man6/kuvpac-headless.6.gz \
  usr/share/doc/kuvpac/copyright usr/share/doc/kuvpac/changelog.gz; do
  [ -f "$root/$file" ] || missing+=("$file")
done
why="missing: ${missing[*]}"
check 'the package holds the programs, the ROM set, the menu entry, the metadata, the icons, the manual pages, the copyright and the changelog' \
  [ ${#missing[@]} -eq 0 ]
check 'its ROM set is the bundled one, byte for byte' \
  cmp -s "$share/kuvpac/PUCKMAN.PAC" "$build/demo/PUCKMAN.PAC"

changelog_version=$(zcat "$share/doc/kuvpac/changelog.gz" 2>/dev/null | dpkg-parsechangelog -l- -SVersion 2>/dev/null)
release_version=$(grep -oE '<release version="[^"]*"' "$share/metainfo/$app_id.metainfo.xml" 2>/dev/null |
  head -n 1 | cut -d'"' -f2)
why="the changelog names $changelog_version, the metadata $release_version, the programs $version"
check "the changelog's and the metadata's latest release are the programs' version" \
  [ "$changelog_version" = "$version" -a "$release_version" = "$version" ]

desktop-file-validate "$share/applications/$app_id.desktop" >"$work/desktop.log" 2>&1
desktop_status=$?
why=$(head -c 400 "$work/desktop.log")
check 'desktop-file-validate passes the menu entry without a remark' \
  [ "$desktop_status" = 0 -a ! -s "$work/desktop.log" ]
appstreamcli validate --no-net --pedantic "$share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1
appstream_status=$?
why=$(head -c 400 "$work/appstream.log")
check 'appstreamcli validate --pedantic passes the metadata without a remark' \
  [ "$appstream_status" = 0 -a -z "$(grep -E '^[EWIP]:' "$work/appstream.log")" ]

# The icons: transparent where the art is, each the smallest enlarged by a
# whole factor (sampled down to its size it is the smallest, and the
# smallest sampled up is it), so no size is smoothed or shifted.
icons=$share/icons/hicolor
small=$icons/32x32/apps/$app_id.png
icon_faults=()
for size in 32 64 128 256; do
  icon=$icons/${size}x$size/apps/$app_id.png
  [ "$(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null)" = "${size}x$size srgba" ] ||
    icon_faults+=("${size}x$size is $(identify -format '%wx%h %[channels]' "$icon" 2>&1)")
  convert "$icon" -sample 32x32 "$work/down.png" 2>/dev/null
  convert "$small" -sample "${size}x$size" "$work/up.png" 2>/dev/null
  [ "$(compare -metric AE "$work/down.png" "$small" null: 2>&1)" = 0 ] &&
    [ "$(compare -metric AE "$work/up.png" "$icon" null: 2>&1)" = 0 ] ||
    icon_faults+=("${size}x$size is not the 32x32 icon enlarged $((size / 32)) times")
done
[ "$(convert "$small" -alpha extract -format '%[fx:minima]' info: 2>/dev/null)" = 0 ] ||
  icon_faults+=("the 32x32 icon has no transparent pixel")
why="${icon_faults[*]}"
check 'the icons are one picture at 32, 64, 128 and 256 pixels, enlarged by whole factors, with transparency' \
  [ ${#icon_faults[@]} -eq 0 ]

# The manual pages: formatted without a warning, and every option the
# program's --help lists is an entry of the page's OPTIONS.
for program in kuvpac kuvpac-headless; do
  page=$share/man/man6/$program.6.gz
  MANWIDTH=80 man --warnings -l "$page" >"$work/$program.6.txt" 2>"$work/$program.6.warnings"
  man_status=$?
  why="man said: $(head -c 400 "$work/$program.6.warnings")"
  check "man formats $program(6) without a warning" [ "$man_status" = 0 -a ! -s "$work/$program.6.warnings" ]
  undocumented=()
  for option in $("$root/usr/bin/$program" --help | grep -oE '^  --[a-z-]+'); do
    grep -qE "^       $option( |$)" "$work/$program.6.txt" || undocumented+=("$option")
  done
  why="not in the page: ${undocumented[*]}"
  check "$program(6) has an entry for every option of $program --help" [ ${#undocumented[@]} -eq 0 ]
done

# Without a ROM set the packaged headless runner says why and writes no
# picture.
mkdir -p "$work/empty"
(cd "$work/empty" && "$root/usr/bin/kuvpac-headless" --frames 1 --png "$work/empty.png" \
  >/dev/null 2>"$work/headless_no_rom.stderr")
headless_status=$?
headless_said=$(cat "$work/headless_no_rom.stderr")
why="status $headless_status, stderr: ${headless_said:0:300}"
check 'the packaged kuvpac-headless without PUCKMAN.PAC exits with status 1, naming the archive, writing no picture' \
  [ "$headless_status" = 1 -a ! -e "$work/empty.png" -a "$headless_said" = \
  "kuvpac-headless: cannot read the ROM archive $work/empty/PUCKMAN.PAC: there is no such file" ]

echo "-- the packaged kuvpac on a virtual X server"
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT
display=
if command -v Xvfb >/dev/null; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" & echo "pid $!"; wait)
  read -r -t 5 _ xvfb_pid <&3
  read -r -t 20 display <&3
fi
if [ -z "$display" ]; then
  count "SKIP the packaged kuvpac in a window: the virtual X server (Xvfb) could not start here"
else
  while read -r result; do count "$result"; done < <(
    DISPLAY=:$display "$top/tests/packaging/desktop_session.sh" "$root" "$work/session" \
      "$build/bin/message_picture")
fi

awk -v a="$stage_started" -v b="$(date +%s.%N)" \
  'BEGIN { printf "MEASURE the package stage: %.1f s\n", b - a }'
summary
exit $status
