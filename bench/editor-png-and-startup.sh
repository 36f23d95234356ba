#!/usr/bin/env bash
# CPU time and largest resident size of `kestrolumenfold editor --png` against `render` of the
# same audio with the same setting (the demo's) for 5 s and 60 s, and the fixed start-up cost:
# `info`, and `render` of 1 s against 10 s. Best of three of each command.
# Usage: bench/editor-png-and-startup.sh [BUILD_DIR]   (default build/release)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/release}/bin/kestrolumenfold"
[ -x "$program" ] || { echo "no $program: build it first (make build)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for seconds in 1 5 10 60; do "$program" testsignal "$work/in$seconds.wav" --seconds "$seconds"; done
"$program" render "$work/in1.wav" "$work/out.wav" --settings "$root/resources/demo/demo-settings.txt" \
  --order eq,comp,clip,limit --save-state "$work/state.json" >/dev/null

# Prints "CPU_SECONDS MAX_RSS_KB", the best of three runs of the command.
measure() {
  local best_cpu="" best_rss=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
    read -r user sys rss <"$work/time"
    cpu=$(echo "$user + $sys" | bc)
    if [ -z "$best_cpu" ] || [ "$(echo "$cpu < $best_cpu" | bc)" -eq 1 ]; then best_cpu=$cpu; fi
    if [ -z "$best_rss" ] || [ "$rss" -lt "$best_rss" ]; then best_rss=$rss; fi
  done
  echo "$best_cpu $best_rss"
}

declare -A editor_rss
for seconds in 5 60; do
  read -r render_cpu render_rss < <(measure "$program" render "$work/in$seconds.wav" "$work/out.wav" --state "$work/state.json")
  read -r editor_cpu rss < <(measure "$program" editor --png "$work/e.png" --input "$work/in$seconds.wav" --seconds "$seconds" --state "$work/state.json")
  editor_rss[$seconds]=$rss
  echo "${seconds} s: editor --png ${editor_cpu} s ${rss} KB, render ${render_cpu} s ${render_rss} KB, CPU ratio $(echo "scale=2; $editor_cpu / $render_cpu" | bc)"
done
echo "editor --png RSS 60 s / 5 s: $(echo "scale=2; ${editor_rss[60]} / ${editor_rss[5]}" | bc)"

read -r info_cpu _ < <(measure "$program" info)
read -r one_cpu _ < <(measure "$program" render "$work/in1.wav" "$work/out.wav" --state "$work/state.json")
read -r ten_cpu _ < <(measure "$program" render "$work/in10.wav" "$work/out.wav" --state "$work/state.json")
echo "start-up: info ${info_cpu} s, render 1 s ${one_cpu} s, 10 s ${ten_cpu} s, ratio $(echo "scale=2; $one_cpu / $ten_cpu" | bc)"
