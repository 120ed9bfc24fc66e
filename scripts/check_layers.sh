#!/usr/bin/env bash
# Fails, naming the file and the line, when an #include in src/ runs upward through the layers:
#   platform < platform/ui < core < brain < dialogue < teaching < irc < maintenance < console < forms
# A subsystem's forms/ folder is the forms layer. updater and dbsvcdel stand apart: they may use
# the platform layer only, and nothing includes them.
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
cd "$src"

find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
awk -F: '
function rank(path,   top) {
  if (path ~ /^[a-z_]+\/forms\//) return 9
  if (path ~ /^platform\/ui\//) return 1
  split(path, parts, "/"); top = parts[1]
  if (top == "platform") return 0
  if (top == "core") return 2
  if (top == "brain") return 3
  if (top == "dialogue") return 4
  if (top == "teaching") return 5
  if (top == "irc") return 6
  if (top == "maintenance") return 7
  if (top == "console") return 8
  if (top == "updater" || top == "dbsvcdel") return 100
  return -1
}
{
  file = $1; line = $2
  text = $0; sub(/^[^:]*:[^:]*:/, "", text)
  if (!match(text, /"[^"]+"/)) next
  target = substr(text, RSTART + 1, RLENGTH - 2)
  if (target !~ /\//) next                      # generated headers (ui_*.h) and the like
  to = rank(target); from = rank(file)
  if (to < 0) next
  split(file, fp, "/"); split(target, tp, "/")
  if (to == 100) { if (fp[1] != tp[1]) { print file ":" line ": includes " target ", which no other program may use"; bad = 1 } ; next }
  if (from == 100) { if (to > 1) { print file ":" line ": includes " target "; updater and dbsvcdel may use the platform layer only"; bad = 1 }; next }
  if (to > from) { print file ":" line ": includes " target " from a higher layer"; bad = 1 }
}
END { exit bad }
' && echo "Every include runs downward."
