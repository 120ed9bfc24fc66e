#!/usr/bin/env bash
# Shows Meridane's windows on a real X server (Xvfb) and saves them as PNG files:
#   1. the main console (idle view, log view and the options panel's five pages), the additional
#      console and the export/import manager, drawn with the default look and with every shipped skin;
#   2. the program itself, started in a fresh program folder: Enter in the main console opens the
#      additional console, "hello" and Enter are typed there with the keyboard, and both consoles
#      and the whole screen are saved once the bot's answer shows in the chat window.
# Usage: scripts/render_windows.sh [output folder]   (default: build/windows)
# Installs what it needs (the test packages, Xvfb and xdotool among them) when it is missing.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing $RUNTIME_PACKAGES $TEST_PACKAGES
build_meridane -DMERIDANE_BUILD_TESTS=ON

out=$(mkdir -p "${1:-$MERIDANE_BUILD/windows}" && cd "${1:-$MERIDANE_BUILD/windows}" && pwd)
work=$(mktemp -d /tmp/meridane-windows.XXXXXX)
home=$work/home
xvfb="" meridane=""

# Stops what this script started, by its own process ids, and removes the scratch folder. The
# database server is this run's only when its command line names this run's folder: a pid file can
# outlive its server, and the number may by now be another program's.
cleanup() {
  if [ -n "$meridane" ] && kill -0 "$meridane" 2>/dev/null; then
    kill -TERM "$meridane"
    wait "$meridane" 2>/dev/null || true
  fi
  local server=""
  [ -f "$home/MySQL/mariadb.pid" ] && server=$(cat "$home/MySQL/mariadb.pid" 2>/dev/null || true)
  if [ -n "$server" ] && tr '\0' ' ' <"/proc/$server/cmdline" 2>/dev/null | grep -qF -- "--defaults-file=$home/"; then
    kill -TERM "$server" 2>/dev/null || true
    for _ in $(seq 300); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
  fi
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# A display of its own: Xvfb takes the first free number and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
wait_for 10 test -s "$work/display" || { cat "$work/xvfb.log"; echo "Xvfb did not start." >&2; exit 1; }
display=":$(cat "$work/display")"
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config
wait_for 10 xdotool getdisplaygeometry || { cat "$work/xvfb.log"; echo "Xvfb did not start." >&2; exit 1; }

# A program folder of its own, made as the build makes build/bin (whose settings, brain and
# server may by now be a running bot's): the shipped files from the sources, the skins as built.
mkdir -p "$home/Skins"
cmake -DSOURCE="$MERIDANE_SRC/resources/program" -DSQL="$MERIDANE_SRC/resources/sql" -DDEST="$home" \
  -P "$MERIDANE_SRC/resources/ship.cmake"
cp "$MERIDANE_BUILD"/bin/Skins/*.zip "$home/Skins/"
skins=()
for zip in "$home"/Skins/*.zip; do skins+=("$(basename "$zip" .zip)"); done

echo "Drawing the windows into $out .."
MERIDANE_HOME=$home "$MERIDANE_BUILD/tools/render_windows" "$out" "${skins[@]}" 2>"$work/render.log" ||
  { cat "$work/render.log"; exit 1; }

echo "Starting Meridane on $display (the first start installs its database server) .."
sed -i '5s/.*/Owner/' "$home/Main/Options.ini"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
MERIDANE_HOME=$home MERIDANE_UNATTENDED=1 MERIDANE_DB_PORT=$port MERIDANE_TIME_SCALE=0.2 \
  "$MERIDANE_BUILD/bin/Meridane" >"$work/meridane.log" 2>&1 &
meridane=$!
first_run_done() { grep -q "SOFTWARE FIRST RUN = FALSE" "$home/MySQL/Setup.dat" && kill -0 "$meridane"; }
wait_for 180 first_run_done || { cat "$work/meridane.log"; echo "Meridane did not come up." >&2; exit 1; }
wait_for 30 xdotool search --onlyvisible --name "Main Console"
sleep 2
main=$(xdotool search --onlyvisible --name "Main Console" | head -1)

# Enter in the main console presses its "A" button, which opens the additional console.
xdotool windowfocus --sync "$main"
xdotool key Return
wait_for 10 xdotool search --onlyvisible --name "Additional Console" ||
  { echo "Enter in the main console did not open the additional console." >&2; exit 1; }
additional=$(xdotool search --onlyvisible --name "Additional Console" | head -1)
# No window manager places the windows: the main console goes to the top, the additional one below.
xdotool windowmove --sync "$main" 0 0
xdotool windowmove --sync "$additional" 0 340
xdotool windowfocus --sync "$additional"
sleep 0.5
xdotool type --delay 60 hello
xdotool key Return

answered() { grep -q "MeridaneBOT" "$home/Logs/Chat/Owner.log"; }
if ! wait_for 30 answered; then
  "$MERIDANE_BUILD/tools/render_windows" --grab "$additional" "$out/live-additional.png" || true
  echo "No answer to \"hello\" reached the chat (see $out/live-additional.png)." >&2
  exit 1
fi
sleep 1
"$MERIDANE_BUILD/tools/render_windows" --grab "$additional" "$out/live-additional.png"
"$MERIDANE_BUILD/tools/render_windows" --grab "$main" "$out/live-main.png"
"$MERIDANE_BUILD/tools/render_windows" --grab 0 "$out/live-screen.png"
echo "The chat as the program logged it:"
sed 's/^/  /' "$home/Logs/Chat/Owner.log"
echo "Pictures in $out:"
ls "$out"
