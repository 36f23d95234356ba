#!/usr/bin/env bash
# Runs the layer lint on planted trees: a tree of includes that keep the order passes, and in a
# tree of includes against it each one is named with its file and line, quoted or angled, between
# top-level folders and between host/'s sub-folders.
# Usage: check-layers-test.sh PATH/TO/check-layers.sh
set -euo pipefail
lint=${1:?path to check-layers.sh}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# planted file|its one line
keeping=(
  'dsp/filters/Design.cpp|#include "dsp/filters/Filter.h"'
  'vocabulary/Levels.h|#include "dsp/Decibels.h"'
  'controls/Knob.cpp|#include "vocabulary/Tags.h"'
  'editor/Tabs.cpp|#include "vocabulary/Modules.h"'
  'plugin/Feed.cpp|#include "editor/MainGUI.h"'
  'formats/Entry.cpp|#include "plugin/Identity.h"'
  'host/cli/Program.cpp|#include "formats/Vst3Factory.h"'
  'host/audio/Meter.cpp|#include <ebur128.h>'
  'host/cli/Report.cpp|#include "host/session/Render.h"'
  'host/session/Render.cpp|#include <host/common/HostError.h>'
  'host/output/File.cpp|#include "host/output/Temporary.h"'
  'platform/igraphics/Window.h|#include "platform/iplug/IPlugConstants.h"'
  'controls/Angled.cpp|#include <vocabulary/Tags.h>'
  'controls/Commented.h|// #include "plugin/Constants.h"'
)
breaking=(
  'dsp/Framework.h|#include "platform/iplug/IParam.h"'
  'dsp/Vocabulary.cpp|#include "vocabulary/Parameters.h"'
  'platform/Upward.h|#include "dsp/Decibels.h"'
  'platform/iplug/Glue.cpp|#include "platform/igraphics/IGraphics.h"'
  'vocabulary/Kit.h|#include "controls/KKnobControl.h"'
  'controls/Tags.cpp|#include "plugin/Constants.h"'
  'controls/deep/Spaced.h|  #  include "editor/MainGUI.h" // layout'
  'editor/Plugin.cpp|#include "plugin/KestroLumenfold.h"'
  'plugin/Export.cpp|#include "formats/FormatExport.h"'
  'formats/Render.cpp|#include "host/Render.h"'
  'controls/Angled.cpp|#include <plugin/Constants.h>'
  'host/common/Interruption.cpp|#include "host/output/OutputFile.h"'
  'host/session/Setup.cpp|#include <host/cli/ParamLookup.h>'
  'host/audio/File.h|#include "host/shared/Errors.h"'
  'host/Loose.cpp|#include "host/common/HostError.h"'
)

# A fresh tree of the layer folders holding the planted files.
plant() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{platform,dsp,vocabulary,controls,editor,plugin,formats,host}
  local file line
  for entry in "$@"; do
    IFS='|' read -r file line <<<"$entry"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$line" >"$tree/$file"
  done
}

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

plant "${keeping[@]}"
output=$(bash "$lint" "$tree" 2>&1) || fail "includes that keep the order were refused: $output"

plant "${breaking[@]}"
output=$(bash "$lint" "$tree" 2>&1) && fail "includes against the order passed"
for entry in "${breaking[@]}"; do
  IFS='|' read -r file line <<<"$entry"
  include=$(sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' <<<"$line")
  [[ $output == *"$file:1: includes \"$include\""* ]] || fail "not named: $file with '$line' in: $output"
done

rm -rf "${tree:?}"/*
bash "$lint" "$tree" >/dev/null 2>&1 && fail "a tree without the layer folders passed"

((failures == 0))
