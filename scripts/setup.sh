#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, then the editor's
# fonts (scripts/install-fonts.sh). Idempotent: installs only what is missing; apart from the two
# fonts that come from npm, nothing is fetched from anywhere else.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libebur128-dev libkissfft-dev libsndfile1-dev
  libcairo2-dev libx11-dev libfreetype-dev fonts-roboto-unhinted
  xvfb xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm fetches two of the fonts; a Node.js that ships its own npm needs no Debian package.
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$(dirname "$0")/install-fonts.sh"
