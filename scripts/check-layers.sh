#!/usr/bin/env bash
# Keeps the source layers running one way. A top-level folder includes only folders before it in
# the order below, dsp/ knows nothing of the framework stand-in, and platform/iplug/ knows nothing
# of platform/igraphics/. Reads the quoted includes of every .h and .cpp; needs nothing built.
# Usage: check-layers.sh [ROOT]  (ROOT defaults to this repository)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers=(platform dsp vocabulary controls editor plugin formats host)

declare -A layer_index
for i in "${!layers[@]}"; do
  layer_index[${layers[i]}]=$i
done

# Prints "file:line<TAB>included path" for each quoted include below one folder.
quoted_includes() {
  grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$1" |
    sed -E 's/^([^:]*:[0-9]+):[^"]*"([^"]*)".*$/\1\t\2/' || true
}

order=$(printf ' -> %s' "${layers[@]}")
order=${order# -> }
violations=0
report() {
  echo "${1#"$root"/}: includes \"$2\": $3"
  violations=$((violations + 1))
}

for own in "${!layers[@]}"; do
  folder=${layers[own]}
  if [[ ! -d $root/$folder ]]; then
    echo "check-layers: no folder $folder/ under $root" >&2
    exit 2
  fi
  while IFS=$'\t' read -r where path; do
    top=${path%%/*}
    included=-1
    if [[ -n $top && -n ${layer_index[$top]+known} ]]; then
      included=${layer_index[$top]}
    fi
    if ((included > own)); then
      report "$where" "$path" "$folder/ comes before $top/ in the layer order $order"
    elif [[ $folder == dsp && $path == platform/* ]]; then
      report "$where" "$path" "dsp/ includes nothing of platform/"
    elif [[ $where == "$root"/platform/iplug/* && $path == platform/igraphics/* ]]; then
      report "$where" "$path" "platform/iplug/ includes nothing of platform/igraphics/"
    fi
  done < <(quoted_includes "$root/$folder")
done

if ((violations > 0)); then
  echo "check-layers: $violations include(s) break the layer order" >&2
  exit 1
fi
