#!/usr/bin/env bash
# The game installed into a scratch prefix, moved elsewhere and run by a
# player who cannot write there: it starts from the installed data (found
# beside the program, not in the build tree), and a save of the progress
# lands in the player's own data folder, which later runs read first.
#
#   install_test.sh CMAKE BUILD_DIR PROBE PLAY_EGA PLAY_CGA WORLD_INFO
#
# Exits 77 (skipped) when no user who cannot write the install can be had.
set -euo pipefail
cmake=$1 build=$2 probe=$3
build_programs=("$4" "$5") build_world_info=$6
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/kl_install_test.XXXXXX")
trap 'chmod -R u+w "$root" 2>/dev/null || true; rm -rf "$root"' EXIT
chmod 755 "$root"

"$cmake" --install "$build" --prefix "$root/prefix" >/dev/null
for f in games/play_ega games/play_cga games/world_info share/games/kestralunde/G.BIN \
         share/doc/kestralunde/README.md share/doc/kestralunde/guide.md \
         share/doc/kestralunde/guide/screen_labelled.png share/man/man6/kestralunde.6.gz share/man/man6/play_ega.6.gz \
         share/man/man6/play_cga.6.gz share/man/man6/world_info.6.gz; do
  [ -e "$root/prefix/$f" ] || fail "the install has no $f"
done
mv "$root/prefix" "$root/game"
installed=$root/game/share/games/kestralunde
cp "$probe" "$root/game/games/"

# --help ends naming the manual page and the guide where the moved install
# has it.
guide="$(cd "$root/game" && pwd -P)/share/doc/kestralunde/guide.md"
for name in play_ega play_cga world_info; do
  page=kestralunde
  [ "$name" != world_info ] || page=world_info
  last=$("$root/game/games/$name" --help | tail -n 1) || fail "the installed $name --help ended with code $?"
  [ "$last" = "See also: man 6 $page, and the player's guide $guide" ] ||
    fail "the installed $name --help ends \"$last\""
done

# The progress word at 40960 of G.BIN.
best_world() { od -An -tu2 -j40960 -N2 "$1" | tr -d ' '; }
set_best_world() { printf "\\x$(printf %02x "$2")\\x00" | dd of="$1" bs=1 seek=40960 conv=notrunc status=none; }
# The installed progress differs from the build's, so that a program that
# read the build tree's data would show it.
build_best=$(best_world "$build/data/G.BIN")
mark=37
[ "$build_best" != "$mark" ] || mark=38
set_best_world "$installed/G.BIN" "$mark"
cp -r "$installed" "$root/reference"

player=$root/player
mkdir -p "$player/work" "$player/data"
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || skip "running as root without setpriv to become another user"
  id nobody >/dev/null 2>&1 || skip "running as root and there is no user nobody"
  as_player=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  chmod -R 777 "$player"
else
  chmod -R a-w "$root/game"
  as_player=()
fi
if "${as_player[@]}" test -w "$installed" || "${as_player[@]}" test -w "$installed/G.BIN"; then
  skip "this user can write the installed data folder"
fi
# The player's own environment: the progress goes to XDG_DATA_HOME.
play() {
  (cd "$player/work" && env HOME="$player" XDG_DATA_HOME="$player/data" "${as_player[@]}" "$@")
}

# Start-up to the number entry, which shows the best world reached.
cat > "$player/entry.txt" <<'SCRIPT'
wait 1
key Space
wait 9
key K
wait 1
key Return
wait 1
shot entry.png
SCRIPT
i=0
for name in play_ega play_cga; do
  play "$root/game/games/$name" --headless ../entry.txt || fail "the installed $name ended with code $?"
  [ -s "$player/work/entry.png" ] || fail "the installed $name wrote no screenshot"
  (cd "$root" && "${build_programs[$i]}" --headless "$player/entry.txt" --data "$root/reference" >/dev/null) ||
    fail "the build's $name ended with code $?"
  cmp -s "$player/work/entry.png" "$root/entry.png" ||
    fail "the installed $name did not show what the build's shows from the installed data"
  rm -f "$player/work/entry.png" "$root/entry.png"
  i=$((i + 1))
done
[ ! -e "$player/data/kestralunde" ] || fail "starting the game wrote to the player's data folder"

# world_info reads the designed worlds from the installed data too: what it
# says of world 3 is what the build's says from that folder, and without the
# installed F.BIN it cannot build the world.
info=$(play "$root/game/games/world_info" 3) || fail "the installed world_info ended with code $?"
[ "$info" = "$("$build_world_info" --data "$root/reference" 3)" ] ||
  fail "the installed world_info did not describe world 3 as the build's does from the installed data"
mode=$(stat -c %a "$installed")
chmod u+w "$installed"
mv "$installed/F.BIN" "$root/F.BIN"
if play "$root/game/games/world_info" 3 >/dev/null 2>&1; then
  fail "the installed world_info built world 3 without the installed F.BIN (it read another data folder)"
fi
mv "$root/F.BIN" "$installed/F.BIN"
chmod "$mode" "$installed"

# A save, as the game makes one after a solve: the installed file stays as
# it was, and the next run reads the player's copy and saves into it.
probe() {
  local out
  out=$(play "$root/game/games/install_test_probe") || fail "the probe ended with code $?"
  out=${out%$'\r'}  # a DOS line
  [ "$out" = "saved best world $1" ] || fail "the probe said \"$out\", not \"saved best world $1\""
}
probe $((mark + 1))
cmp -s "$installed/G.BIN" "$root/reference/G.BIN" || fail "the save changed the installed G.BIN"
[ -n "$(ls -A "$player/data/kestralunde" 2>/dev/null)" ] || fail "the save left nothing in the player's data folder"
probe $((mark + 2))
cmp -s "$installed/G.BIN" "$root/reference/G.BIN" || fail "the second save changed the installed G.BIN"
echo "installed, moved and run as $("${as_player[@]}" id -un): started, and saved into the player's folder"
