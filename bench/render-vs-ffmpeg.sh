#!/usr/bin/env bash
# CPU time of `kestrolumenfold render` on 60 s of stereo noise plus a sine at 48 kHz (4x
# oversampling, six bells, compressor at -20 dB, clipper +2 dB, limiter +3 dB, with its loudness
# report) against ffmpeg doing comparable work: 4x resampling, six peaking filters, a compressor,
# a soft clipper, a limiter and one true-peak loudness scan. Prints both and their ratio.
# Usage: bench/render-vs-ffmpeg.sh [BUILD_DIR]   (default build/release)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/release}/bin/kestrolumenfold"
[ -x "$program" ] || { echo "no $program: build it first (make build)" >&2; exit 2; }

if ! command -v ffmpeg >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends ffmpeg
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "anoisesrc=r=48000:a=0.1:c=white:d=60:s=1" -f lavfi -i "sine=f=440:r=48000:d=60" \
  -filter_complex "[1]volume=0.3[s];[0][s]amix=inputs=2:normalize=0,aformat=channel_layouts=stereo" \
  -c:a pcm_f32le "$work/in.wav"

bands=(60 200 700 2000 6000 12000)
plugin_args=(--set "Comp. Threshold=-20" --set "Clipper Gain=2" --set "Limit. Gain=3")
ffmpeg_eq=""
for n in "${!bands[@]}"; do
  gain=$(( n % 2 == 0 ? 3 : -3 ))
  plugin_args+=(--set "Eq On/Off $n=on" --set "Eq Shape $n=Bell" --set "Eq Freq $n=${bands[$n]}" --set "Eq Gain $n=$gain")
  ffmpeg_eq+="equalizer=f=${bands[$n]}:t=q:w=0.707:g=$gain,"
done
graph="aresample=192000,${ffmpeg_eq}acompressor=threshold=-20dB:ratio=4,asoftclip=type=tanh,alimiter,aresample=48000,ebur128=peak=true"

# CPU seconds (user + system) of one command, best of three.
cpu_seconds() {
  local best="" me=$BASHPID
  for _ in 1 2 3; do
    local start end
    start=$(awk '{print $14 + $15 + $16 + $17}' /proc/$me/stat)
    "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
    end=$(awk '{print $14 + $15 + $16 + $17}' /proc/$me/stat)
    local t
    t=$(awk -v a="$start" -v b="$end" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", (b - a) / hz}')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN {exit !(t < b)}'; then best=$t; fi
  done
  echo "$best"
}

ours=$(cpu_seconds "$program" render "$work/in.wav" "$work/out.wav" "${plugin_args[@]}")
theirs=$(cpu_seconds ffmpeg -v error -nostats -i "$work/in.wav" -af "$graph" -f null -)
echo "render: $ours s CPU   ffmpeg: $theirs s CPU   ratio: $(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}')"
