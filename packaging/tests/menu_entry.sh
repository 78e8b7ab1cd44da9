#!/usr/bin/env bash
# Starts the game from the Debian package's own desktop entry as a desktop starts it: gio launch
# of the packaged .desktop file, unchanged, from the player's home folder, with a user's PATH in
# which the package's games directory stands where /usr/games would. In a scratch home folder
# for each case, a short game sets a best score, and the test checks where score.dat went.
#
#   menu_entry.sh DEB BINDIR APP_ID DROP_AND_CLOSE
set -euo pipefail
deb="$1" bindir="$2" id="$3" drop_and_close="$4"
source "$(dirname "$0")/lib.sh"
need_tools dpkg-deb gio Xvfb
[ -f "$deb" ] || fail "no checked package at $deb"

dpkg-deb -x "$deb" "$scratch/root"
scratch="$(cd "$scratch" && pwd -P)"  # /proc names the game's files by their real paths
entry="$scratch/root/usr/share/applications/$id.desktop"
games="$scratch/root/usr/$bindir"
[ -f "$entry" ] || fail "the package has no $id.desktop"

game_pid="" xvfb_pid=""
clean_up() {
  [ -z "$game_pid" ] || kill -KILL "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
  rm -rf "$scratch"
}
trap clean_up EXIT

# A display of our own, on which the game's window is the only one.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + 30))
until [ -s "$scratch/display" ]; do
  kill -0 "$xvfb_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] ||
    fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  sleep 0.05
done
export DISPLAY=":$(cat "$scratch/display")"

# The running game of the package: the process whose program is the packaged binary.
find_game() {
  local exe
  exe="$(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$games/tumbrix" 2>/dev/null | head -n 1)"
  [ -n "$exe" ] && exe="${exe%/exe}" && echo "${exe#/proc/}"
}

# Gone, or a zombie nobody has reaped yet: gio does not wait for what it starts.
ended() {
  local state
  state="$(sed -n 's/^[0-9]* (.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)" || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

# Starts the entry from HOME with XDG_DATA_HOME set to the second argument, or unset when
# there is none; plays one hard drop and closes the window. Leaves the game's working directory
# in $game_dir and its standard error (shared with gio) in $home.err.
play_from_menu() {
  local home="$1"
  local -a data_home=()
  [ $# -lt 2 ] || data_home=("XDG_DATA_HOME=$2")
  (cd "$home" && env -i HOME="$home" USER="${USER:-player}" DISPLAY="$DISPLAY" "${data_home[@]}" \
    PATH="/usr/local/bin:/usr/bin:/bin:/usr/local/games:$games" \
    gio launch "$entry") >/dev/null 2>"$home.err" || fail "gio launch failed: $(cat "$home.err")"
  local deadline=$((SECONDS + 30))
  until game_pid="$(find_game)"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the entry started no game within 30 s: $(cat "$home.err")"
    sleep 0.05
  done
  game_dir="$(readlink "/proc/$game_pid/cwd")"
  "$drop_and_close" || fail "could not play the game from the menu: $(cat "$home.err")"
  deadline=$((SECONDS + 30))
  until ended "$game_pid"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end within 30 s of closing its window"
    sleep 0.05
  done
  game_pid=""
}

# The lines the game and its launcher printed, without anything gio itself may say.
said() { grep '^tumbrix:' "$1.err" || true; }

# What a file holds, byte for byte, with a dot after it that keeps a final line end ("none"
# when there is no file); shown() writes the same for a reader.
holds() { if [ -f "$1" ]; then cat "$1"; echo .; else echo none; fi; }
shown() { local held; held="$(holds "$1")"; printf '%q' "${held%.}"; }

# A new best: a positive number as the game writes it, with no line end.
is_new_best() { [ -f "$1" ] && grep -qxE '[1-9][0-9]*' "$1" && [ -n "$(tail -c 1 "$1")" ]; }

# Each case: what XDG_DATA_HOME holds ("unset" for none; "./x" is x in the case's directory),
# a setup run in the home folder, the folder the game must play in and the score.dat there
# after the game ("new" for a new best, "-" for no check), and the one line the game or its
# launcher must print on stderr (a pattern; none when empty). A stored best ends in a line end,
# which the game never writes: a file that still has it was left alone by the game. One drop
# scores less than 40, so no best of 40 or more is beaten.
cases=(
  "no XDG_DATA_HOME|unset|:|home/.local/share/tumbrix|new|"
  "an empty XDG_DATA_HOME|''|:|home/.local/share/tumbrix|new|"
  "a relative XDG_DATA_HOME, which is no valid one|data|mkdir data|home/.local/share/tumbrix|new|"
  "XDG_DATA_HOME outside the home folder, not made yet|./xdg/data|:|xdg/data/tumbrix|new|"
  "a best in ~/score.dat, none in the folder yet|unset|printf '1000\n' >score.dat|home/.local/share/tumbrix|1000\n|"
  "a best in ~/score.dat and one in the folder|unset|printf '1000\n' >score.dat; mkdir -p .local/share/tumbrix; printf '40\n' >.local/share/tumbrix/score.dat|home/.local/share/tumbrix|40\n|"
  "a folder that cannot be made|./file|: >../file|home|new|tumbrix: score\.dat kept in HOME, not in CASE/file/tumbrix: Not a directory"
  "a folder in which score.dat cannot be written|unset|mkdir -p .local/share/tumbrix/score.dat|home/.local/share/tumbrix|-|tumbrix: best score [1-9][0-9]* not saved to score\.dat: [^ ].*"
)

n=0
for row in "${cases[@]}"; do
  IFS='|' read -r name data_home setup expected score says <<<"$row"
  n=$((n + 1))
  case_dir="$scratch/case$n"
  home="$case_dir/home"
  mkdir -p "$home"
  (cd "$home" && eval "$setup")
  home_best="$(holds "$home/score.dat")"
  case $data_home in
    unset) play_from_menu "$home" ;;
    "''") play_from_menu "$home" "" ;;
    ./*) play_from_menu "$home" "$case_dir/${data_home#./}" ;;
    *) play_from_menu "$home" "$data_home" ;;
  esac

  folder="$case_dir/$expected"
  [ "$game_dir" = "$folder" ] || fail "$name: the game played in ${game_dir#"$case_dir/"}, not in $expected"
  case $score in
    -) ;;
    new) is_new_best "$folder/score.dat" ||
      fail "$name: no new best in $expected/score.dat, which holds $(shown "$folder/score.dat")" ;;
    *) [ "$(holds "$folder/score.dat")" = "$(printf "$score.")" ] ||
      fail "$name: $expected/score.dat holds $(shown "$folder/score.dat"), not '$score'" ;;
  esac
  lines="$(said "$home")"
  pattern="${says//HOME/$home}"
  pattern="${pattern//CASE/$case_dir}"
  if [ -z "$says" ]; then
    [ -z "$lines" ] || fail "$name: the game or its launcher complained: $lines"
  else
    grep -qxE "$pattern" <<<"$lines" && [ "$(wc -l <<<"$lines")" -eq 1 ] ||
      fail "$name: expected one line like '$pattern' on stderr, got: '$lines'"
  fi
  # Only a game that plays in the home folder itself writes there; ~/score.dat is never moved.
  [ "$folder" = "$home" ] || [ "$(holds "$home/score.dat")" = "$home_best" ] ||
    fail "$name: ~/score.dat was changed or moved: it holds $(shown "$home/score.dat")"
  [ ! -e "$folder/score.dat.new" ] || fail "$name: a copy of the best was left as score.dat.new"
  echo "ok: $name: the game played in $expected"
done
echo "the package's menu entry starts the game in the player's data folder"
