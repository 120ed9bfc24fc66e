#!/usr/bin/env bash
# Fails, naming the file and the line or the library and the symbol, when anything in src/ reaches
# upward through the layers:
#   platform < platform/ui < core < brain < dialogue < teaching < irc < maintenance < console < forms
# A subsystem's forms/ folder is the forms layer, and the forms folders keep the same order among
# themselves: console/forms may include maintenance/forms, never the other way. A subsystem's forms
# use the engine of their own subsystem and the layers below it, never a higher subsystem's engine:
# maintenance/forms may not include console. updater and dbsvcdel stand apart: they may use the
# platform layer only, and nothing includes them.
#
#   check_layers.sh [src folder] [layer=library.a ...]
#
# Two checks:
#  - every #include in src/: a relative include that leaves its layer's folder is refused outright,
#    and every include, relative ones resolved first, must name a file of its own layer or below;
#  - every layer library given (layer names as above, with platform_ui for platform/ui): a symbol
#    the library needs (undefined in its object files) must not be one that a library of its own
#    rank or above defines, so a tie that no include shows (a higher layer's function declared by
#    hand and called or taken by address) still fails.
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
shift $(( $# > 0 ? 1 : 0 ))
cd "$src"
status=0

# ---- includes ----

find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort |
  xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' |
awk -F: '
function rank(path,   parts, top) {
  split(path, parts, "/"); top = parts[1]
  if (path ~ /^[a-z_]+\/forms\//) return 9 + subsystem(top) / 100
  if (path ~ /^platform\/ui\//) return 1
  if (top == "updater" || top == "dbsvcdel") return 100
  return subsystem(top)
}
function subsystem(top) {
  if (top == "platform") return 0
  if (top == "core") return 2
  if (top == "brain") return 3
  if (top == "dialogue") return 4
  if (top == "teaching") return 5
  if (top == "irc") return 6
  if (top == "maintenance") return 7
  if (top == "console") return 8
  return -1
}
# The folder of the layer a file belongs to: a subsystem folder, its forms/ folder, or platform/ui.
function layer_folder(path) {
  if (match(path, /^[a-z_]+\/forms\//)) return substr(path, 1, RLENGTH - 1)
  if (path ~ /^platform\/ui\//) return "platform/ui"
  sub(/\/.*/, "", path); return path
}
# "a/b/../c" -> "a/c"; a path that climbs above src/ keeps its leading "..".
function normalise(path,   n, parts, out, k, i) {
  n = split(path, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "." || parts[i] == "") continue
    if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
    out[++k] = parts[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
{
  file = $1; line = $2
  text = $0; sub(/^[^:]*:[^:]*:/, "", text)
  if (!match(text, /["<][^">]+[">]/)) next
  target = substr(text, RSTART + 1, RLENGTH - 2)
  if (target ~ /(^|\/)\.\.?\//) {
    dir = file; sub(/[^\/]*$/, "", dir)
    resolved = normalise(dir target)
    if (layer_folder(resolved) != layer_folder(file) || resolved ~ /^\.\./) {
      print file ":" line ": includes " target " (" resolved "), a relative path out of its layer; name the file from its layer root"
      bad = 1; next
    }
    target = resolved
  }
  if (target !~ /\//) next                      # generated headers (ui_*.h) and the like
  to = rank(target); from = rank(file)
  if (to < 0) next
  split(file, fp, "/"); split(target, tp, "/")
  if (to == 100) { if (fp[1] != tp[1]) { print file ":" line ": includes " target ", which no other program may use"; bad = 1 } ; next }
  if (from == 100) { if (to > 1) { print file ":" line ": includes " target "; updater and dbsvcdel may use the platform layer only"; bad = 1 }; next }
  if (to > from) { print file ":" line ": includes " target " from a higher layer"; bad = 1; next }
  if (from >= 9 && to < 9 && subsystem(tp[1]) > subsystem(fp[1])) {
    print file ":" line ": includes " target ", the engine of a subsystem above its own"; bad = 1
  }
}
END { exit bad }
' && echo "Every include runs downward." || status=1

# ---- symbols of the layer libraries ----

(( $# > 0 )) || exit "$status"
layer_rank() {
  case $1 in
    platform) echo 0 ;; platform_ui) echo 1 ;; core) echo 2 ;; brain) echo 3 ;; dialogue) echo 4 ;;
    teaching) echo 5 ;; irc) echo 6 ;; maintenance) echo 7 ;; console) echo 8 ;; forms) echo 9 ;;
    *) echo "unknown layer $1" >&2; return 1 ;;
  esac
}
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
for given in "$@"; do
  layer=${given%%=*} library=${given#*=}
  rank=$(layer_rank "$layer")
  if [[ ! -f $library ]]; then
    echo "$library: no such library for layer $layer (build it first)"; exit 1
  fi
  # "<rank> <layer> D <symbol>" for each strong definition, "<rank> <layer> U <symbol> <object>" for
  # each need. Weak definitions (inline functions, templates, vtables) are in every user's objects.
  nm -A -g "$library" 2>/dev/null | awk -v rank="$rank" -v layer="$layer" '
    NF == 3 && $2 == "U" { object = $1; sub(/:$/, "", object); sub(/^.*:/, "", object); print rank, layer, "U", $3, object }
    NF == 3 && $2 ~ /^[TDBRGS]$/ { print rank, layer, "D", $3 }
  ' >> "$listing"
done
awk '
  $3 == "D" { defined_rank[$4] = $1; defined_in[$4] = $2; next }
  $3 == "U" { need[++n] = $0 }
  END {
    for (i = 1; i <= n; i++) {
      split(need[i], f, " ")
      if ((f[4] in defined_rank) && defined_rank[f[4]] >= f[1] && defined_in[f[4]] != f[2]) {
        print f[4] "\t" f[2] "\t" f[5] "\t" defined_in[f[4]]; bad = 1
      }
    }
    exit bad
  }
' "$listing" | sort -u | while IFS=$'\t' read -r symbol layer object owner; do
  echo "library $layer ($object) needs $(c++filt "$symbol"), which the $owner layer defines"
done && echo "Every layer library needs only the layers below it." || status=1
exit "$status"
