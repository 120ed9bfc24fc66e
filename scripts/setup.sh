#!/usr/bin/env bash
# Installs what Meridane needs, builds it into build/bin and starts it (its private database
# server with it). Safe to run again: it installs only what is missing and starts Meridane only
# when it is not running yet.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing $RUNTIME_PACKAGES
build_meridane -DMERIDANE_BUILD_TESTS=OFF

if running=$(pgrep -d ' ' -f "^$MERIDANE_BUILD/bin/Meridane"); then
  echo "Meridane is already running (process $running)."
  exit 0
fi
# Without a display the console runs headless and answers its own dialogs.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen MERIDANE_UNATTENDED=1
fi
nohup "$MERIDANE_BUILD/bin/Meridane" >"$MERIDANE_BUILD/meridane.out" 2>&1 &
echo "Meridane started as process $! (output in $MERIDANE_BUILD/meridane.out); \"kill $!\" ends it."
if [ "${MERIDANE_UNATTENDED:-}" = 1 ]; then
  echo "No display: the bot goes online by itself only once build/bin/Main/Options.ini holds the lines"
  echo "that README.md lists under \"Running without a display\"."
fi
