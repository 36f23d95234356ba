#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a bounded time
# on its seeds. Usage: run.sh BUILD_DIR [JOBS]; KL_FUZZ_SECONDS sets the time per target.
set -euo pipefail
build=${1:?build folder}
jobs=${2:-4}
seconds=${KL_FUZZ_SECONDS:-30}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKL_SANITIZE=address -DKL_WERROR=OFF -DKL_FUZZ=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$build" -j "$jobs" --target StateDocumentFuzzer FxpPresetFuzzer MakeFxpSeeds

work="$build/fuzz-work"
rm -rf "$work"
mkdir -p "$work/state" "$work/fxp" "$work/fxp-seeds" "$work/crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/tests/fuzz/MakeFxpSeeds" "$work/fxp-seeds"

# New inputs go to the first folder; the committed seeds stay untouched.
"$build/tests/fuzz/StateDocumentFuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -dict="$here/state.dict" -artifact_prefix="$work/crashes/state-" "$work/state" "$here/corpus/state"
"$build/tests/fuzz/FxpPresetFuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -dict="$here/state.dict" -artifact_prefix="$work/crashes/fxp-" "$work/fxp" "$work/fxp-seeds"
