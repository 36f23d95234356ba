#!/usr/bin/env bash
# Puts the editor's fonts into resources/fonts/ under the file names the editor loads, each with
# its licence: Roboto from Debian's fonts-roboto-unhinted, Titillium Web and Oxanium from pinned
# npm packages fetched into a cache folder. "Small-LCD-Sign.ttf" has no free source: the editor's
# load of it fails and nothing draws with it.
# Idempotent: a font already in place and whole is left alone; a copy lands under its final name
# only once complete.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
fonts="$root/resources/fonts"
cache="${KL_FONT_CACHE:-$root/build/font-cache}"
roboto_dir=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
titillium_pkg=@expo-google-fonts/titillium-web@0.4.1
oxanium_pkg=@expo-google-fonts/oxanium@0.4.2

# A TrueType file starts with the sfnt version 0x00010000 (or "true") and holds more than a header.
is_ttf() {
  [ -f "$1" ] && [ "$(stat -c %s "$1")" -gt 1024 ] || return 1
  case "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" in
    00010000|74727565) return 0 ;;
    *) return 1 ;;
  esac
}

place() { # source target
  is_ttf "$1" || { echo "setup: $1 is not a TrueType font" >&2; exit 1; }
  cp "$1" "$2.part"
  chmod 0644 "$2.part"
  mv -f "$2.part" "$2"
}

mkdir -p "$fonts"

if ! is_ttf "$fonts/Roboto-Regular.ttf"; then
  place "$roboto_dir/Roboto-Regular.ttf" "$fonts/Roboto-Regular.ttf"
  cat /usr/share/doc/fonts-roboto-unhinted/copyright /usr/share/common-licenses/Apache-2.0 \
    >"$fonts/Roboto-LICENSE.txt"
fi

if ! is_ttf "$fonts/TitilliumWeb-Regular.ttf" || ! is_ttf "$fonts/Oxanium-Medium.ttf"; then
  echo "setup: fetching $titillium_pkg and $oxanium_pkg"
  mkdir -p "$cache"
  npm install --prefix "$cache" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
    "$titillium_pkg" "$oxanium_pkg"
  modules="$cache/node_modules/@expo-google-fonts"
  place "$modules/titillium-web/400Regular/TitilliumWeb_400Regular.ttf" "$fonts/TitilliumWeb-Regular.ttf"
  cp "$modules/titillium-web/LICENSE_FONT" "$fonts/TitilliumWeb-LICENSE.txt"
  place "$modules/oxanium/500Medium/Oxanium_500Medium.ttf" "$fonts/Oxanium-Medium.ttf"
  cp "$modules/oxanium/LICENSE_FONT" "$fonts/Oxanium-LICENSE.txt"
fi
