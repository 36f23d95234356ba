#!/usr/bin/env bash
# CPU of the open editor window, idle, with the demo's setting and audio: the process's CPU time
# over 20 s under a private Xvfb, as a share of one core, split into the user-interface thread
# (the main one) and the others (the audio thread). The demo's files are made first when missing.
# Usage: bench/editor-window-cpu.sh [BUILD_DIR] [DISPLAY_NUMBER] [SECONDS]
#        (defaults build/release, 99, 20)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/release}/bin/kestrolumenfold"
display=":${2:-99}"
seconds="${3:-20}"
[ -x "$program" ] || { echo "no $program: build it first (make build)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/setup.sh)" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$program" testsignal "$work/demo-input.wav" >/dev/null
"$program" render "$work/demo-input.wav" "$work/demo-output.wav" --settings "$root/resources/demo/demo-settings.txt" \
  --order eq,comp,clip,limit --save-state "$work/demo-state.json" >/dev/null

Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

DISPLAY="$display" "$program" editor --input "$work/demo-input.wav" --state "$work/demo-state.json" \
  >/dev/null 2>"$work/stderr" &
editor_pid=$!
sleep 3 # the opening and the first frames are not idle
kill -0 "$editor_pid" 2>/dev/null || { cat "$work/stderr" >&2; exit 1; }

# Clock ticks (user + system) of one thread, or of the whole process.
ticks() { awk '{print $14 + $15}' "$1"; }
snapshot() {
  local ui=0 others=0
  for task in /proc/"$editor_pid"/task/*; do
    local t
    t=$(ticks "$task/stat" 2>/dev/null || echo 0)
    if [ "${task##*/}" = "$editor_pid" ]; then ui=$((ui + t)); else others=$((others + t)); fi
  done
  echo "$(ticks /proc/"$editor_pid"/stat) $ui $others"
}

read -r start_all start_ui start_others < <(snapshot)
sleep "$seconds"
read -r end_all end_ui end_others < <(snapshot)

hz=$(getconf CLK_TCK)
percent() { awk -v a="$1" -v b="$2" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * (b - a) / hz / s}'; }
echo "editor window, ${seconds} s idle with the demo: process $(percent "$start_all" "$end_all") % of one core" \
  "(user-interface thread $(percent "$start_ui" "$end_ui") %, other threads $(percent "$start_others" "$end_others") %)"
