#!/usr/bin/env bash
# Keeps the source layers running one way. A top-level folder includes only folders before it in
# the order below, dsp/ knows nothing of the framework stand-in, platform/iplug/ knows nothing of
# platform/igraphics/, and host/'s sub-folders keep an order of their own. Reads the includes of
# every .h and .cpp, quoted or angled (the repository root is on the include path, so both
# compile); needs nothing built.
# Usage: check-layers.sh [ROOT]  (ROOT defaults to this repository)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers=(platform dsp vocabulary controls editor plugin formats host)
# Shared types at the bottom, the command line at the top.
host_layers=(common output audio session editor cli)

declare -A layer_index host_index
for i in "${!layers[@]}"; do
  layer_index[${layers[i]}]=$i
done
for i in "${!host_layers[@]}"; do
  host_index[${host_layers[i]}]=$i
done

# Prints "file:line<TAB>included path" for each include below one folder.
includes() {
  grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*[">]' "$1" |
    sed -E 's/^([^:]*:[0-9]+):[^"<]*["<]([^">]*)[">].*$/\1\t\2/' || true
}

order_text() {
  local text
  text=$(printf ' -> %s' "$@")
  echo "${text# -> }"
}
order=$(order_text "${layers[@]}")
host_order=$(order_text "${host_layers[@]}")
violations=0
report() {
  echo "${1#"$root"/}: includes \"$2\": $3"
  violations=$((violations + 1))
}

# Sets host_layer to the index of a host file's or include's sub-folder (host/SUB/...), or -1
# outside a known one. A variable, not output: a subshell per include would slow the lint down.
host_layer_of() {
  local rest=${1#host/} sub
  sub=${rest%%/*}
  host_layer=-1
  if [[ $rest == */* && -n ${host_index[$sub]+known} ]]; then
    host_layer=${host_index[$sub]}
  fi
}

check_host_include() {
  local where=$1 path=$2 file own
  file=${where%:*}
  file=${file#"$root"/}
  host_layer_of "$file"
  own=$host_layer
  if ((own < 0)); then
    report "$where" "$path" "${file%/*}/ is not in host/'s order $host_order"
    return
  fi
  [[ $path == host/* ]] || return 0
  host_layer_of "$path"
  if ((host_layer < 0)); then
    report "$where" "$path" "${path%/*}/ is not in host/'s order $host_order"
  elif ((host_layer > own)); then
    report "$where" "$path" "host/${host_layers[own]}/ comes before host/${host_layers[host_layer]}/ in host/'s order $host_order"
  fi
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
    elif [[ $folder == host ]]; then
      check_host_include "$where" "$path"
    fi
  done < <(includes "$root/$folder")
done

if ((violations > 0)); then
  echo "check-layers: $violations include(s) break the layer order" >&2
  exit 1
fi
