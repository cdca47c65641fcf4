#!/usr/bin/env bash
# The game's packages as a player's system takes them (CI: .ci/run). Builds
# them (scripts/package.sh), checks the Debian package with lintian (an
# error fails, warnings are listed), installs it with apt-get, checks its
# menu entries, its software centres' description (also with screenshots
# listed), its icons and its manual pages with their tools, runs the
# installed programs as a player who cannot write them (the pictures the
# build's programs show, world_info, a save of the progress into the
# player's own folder, the installed data unchanged), runs the tarball from
# a folder of its own, then purges the package and looks for anything of it
# left behind. The machine is left as it was: the package is purged however
# the test ends.
#
#   scripts/package_test.sh       as root, or a user with sudo; kestralunde
#                                 must not be installed already
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$here/build-package}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
fail() { echo "FAILED: $*" >&2; exit 1; }
is_installed() { dpkg-query -W -f='${Status}' kestralunde 2>/dev/null | grep -q "ok installed"; }

is_installed && fail "kestralunde is installed already; this test installs and purges it: remove it first"
PACKAGE_BUILD_DIR="$build" "$here/scripts/package.sh" >/dev/null
cd "$build"
deb=$(echo kestralunde_*.deb)
tarball=$(echo kestralunde-*.tar.gz)
[ -f "$deb" ] && [ -f "$tarball" ] || fail "scripts/package.sh made no package"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kl_package_test.XXXXXX")
chmod 755 "$scratch"
ours=0  # 1 while the package this test installed is there
cleanup() {
  [ ! -d "$build/data.away" ] || mv "$build/data.away" "$build/data"
  if [ "$ours" = 1 ]; then
    $sudo rm -f /usr/games/install_test_probe
    is_installed && $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kestralunde >/dev/null 2>&1
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# lintian: errors fail; the warnings and notes are shown.
lintian_failed=0
lintian --fail-on error --display-info "$deb" >"$scratch/lintian.log" 2>&1 || lintian_failed=1
grep -v "^running with root privileges" "$scratch/lintian.log" || true
[ "$lintian_failed" = 0 ] || fail "lintian found errors in $deb"

ours=1
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get could not install $deb"; }
dpkg -L kestralunde >"$scratch/files"

# The menu entries, the description, the icons and the manual pages.
desktop-file-validate /usr/share/applications/play_ega.desktop /usr/share/applications/play_cga.desktop ||
  fail "desktop-file-validate found faults in the menu entries"
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$scratch/files") || fail "the package has no metainfo"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli found faults in $metainfo"; }
# ... and with the menu entries and icons it names, as the package holds them.
dpkg-deb -x "$deb" "$scratch/root"
appstreamcli validate-tree --no-net "$scratch/root" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli found faults in the package's tree"; }
# The same description as a build that publishes its screenshots writes it.
cmake "-DIN=$here/packaging/kestralunde.metainfo.xml.in" "-DOUT=$scratch/shots.metainfo.xml" \
  -DID=test.kestralunde.Test \
  -DVERSION=1.0 -DRELEASE_DATE=2027-01-02 -DLICENSE=LicenseRef-proprietary -DICON=kestralunde \
  "-DPICTURES=$here/docs/pictures" -DSCREENSHOT_URL=https://example.org/kestralunde/ \
  -P "$here/packaging/write_metainfo.cmake"
grep -q "<image type=\"source\" width=\"320\" height=\"200\">https://example.org/kestralunde/title.png</image>" \
  "$scratch/shots.metainfo.xml" || fail "the description with screenshots does not list the title"
appstreamcli validate --no-net "$scratch/shots.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli found faults in the description with screenshots"; }
for size in 16 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/kestralunde.png
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon is not a $size-pixel PNG"
done
grep -q '<svg ' /usr/share/icons/hicolor/scalable/apps/kestralunde.svg || fail "the scalable icon is no SVG"
while read -r page; do
  [ -f "$page" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot show $page"
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
done < <(grep '^/usr/share/man/' "$scratch/files" || true)

# A player who cannot write the install: nobody, when the test runs as root.
player=$scratch/player
mkdir -p "$player/work" "$player/data"
as_player=()
if [ "$(id -u)" = 0 ]; then
  as_player=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  chmod -R 777 "$player"
fi
"${as_player[@]}" test -w /usr/share/games/kestralunde/G.BIN && fail "the player can write the installed G.BIN"
play() {
  (cd "$player/work" && env HOME="$player" XDG_DATA_HOME="$player/data" "${as_player[@]}" "$@")
}
cat >"$player/entry.txt" <<'SCRIPT'
wait 1
key Space
wait 9
key K
wait 1
key Return
wait 1
shot entry.png
SCRIPT

# The installed programs show what the build's show; the build's data is put
# aside meanwhile, so that they can only have read the installed data.
mkdir "$scratch/build_shots"
for name in play_ega play_cga; do
  (cd "$scratch/build_shots" && "$build/programs/$name" --headless "$player/entry.txt" &&
    mv entry.png "$name.png") ||
    fail "the build's $name ended with code $?"
done
info=$("$build/tools/world_info/world_info" 3)
mv "$build/data" "$build/data.away"
for name in play_ega play_cga; do
  play "/usr/games/$name" --headless ../entry.txt || fail "the installed $name ended with code $?"
  cmp -s "$player/work/entry.png" "$scratch/build_shots/$name.png" ||
    fail "the installed $name did not show what the build's shows"
  rm "$player/work/entry.png"
done
[ "$(play /usr/games/world_info 3)" = "$info" ] || fail "the installed world_info describes world 3 otherwise"
[ ! -e "$player/data/kestralunde" ] || fail "starting the game wrote to the player's data folder"

# A save, as the game makes one after a solve (by the install test's probe,
# put beside the programs for the while): it goes to the player's folder.
$sudo install -m 755 "$build/programs/install_test_probe" /usr/games/install_test_probe
best=$(od -An -tu2 -j40960 -N2 /usr/share/games/kestralunde/G.BIN | tr -d ' ')
for expected in $((best + 1)) $((best + 2)); do
  said=$(play /usr/games/install_test_probe) || fail "the probe ended with code $?"
  [ "${said%$'\r'}" = "saved best world $expected" ] ||
    fail "the probe said \"$said\", not \"saved best world $expected\""
done
$sudo rm /usr/games/install_test_probe
[ -s "$player/data/kestralunde/G.BIN" ] || fail "the save left no G.BIN in the player's data folder"
# Every installed file is as the package brought it (dpkg's checksums).
changed=$(dpkg --verify kestralunde) || fail "dpkg --verify failed"
[ -z "$changed" ] || fail "installed files changed: $changed"

# The tarball, unpacked anywhere, runs from its own folder.
mkdir "$scratch/elsewhere"
tar -xzf "$tarball" -C "$scratch/elsewhere"
unpacked=$(echo "$scratch"/elsewhere/kestralunde-*)
(cd "$scratch/elsewhere" && "$unpacked/games/play_ega" --headless "$player/entry.txt") ||
  fail "the tarball's play_ega ended with code $?"
cmp -s "$scratch/elsewhere/entry.png" "$scratch/build_shots/play_ega.png" ||
  fail "the tarball's play_ega did not show what the build's shows"
[ "$("$unpacked/games/world_info" 3)" = "$info" ] || fail "the tarball's world_info describes world 3 otherwise"
mv "$build/data.away" "$build/data"

# Purged, nothing of the package is left: every path it listed is gone, but
# for folders that other packages have too.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kestralunde >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get could not purge kestralunde"; }
ours=0
left=()
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <"$scratch/files"
[ ${#left[@]} -eq 0 ] || fail "the purge left behind: ${left[*]}"
echo "$deb: lintian passed; installed, validated, played and saved as $("${as_player[@]}" id -un);" \
     "purged without a trace. $tarball: runs where it is unpacked."
