#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each once over its seed corpus
# (fuzz/corpus/<target>/), so that a seed that crashes or a target that no longer builds fails.
#   scripts/fuzz-corpus.sh [seconds]   also fuzzes each target for that many seconds
set -euo pipefail
cd "$(dirname "$0")/.."
extra="${1:-0}"
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
targets=$(sed -n 's/^tolvane_fuzz_target(\([a-z_0-9]*\).*/\1/p' fuzz/CMakeLists.txt)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in $targets; do
  seeds="fuzz/corpus/$t"
  mkdir -p "$scratch/$t"
  args=("$scratch/$t")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $t"
  # The first directory takes what the fuzzer finds, so the committed seeds stay as they are.
  if [ "$extra" -gt 0 ]; then
    "build/fuzz/fuzz/$t" -max_total_time="$extra" -print_final_stats=0 "${args[@]}" 2>"$scratch/$t.log" \
      || { tail -40 "$scratch/$t.log"; exit 1; }
  else
    "build/fuzz/fuzz/$t" -runs=0 "${args[@]}" 2>"$scratch/$t.log" || { tail -40 "$scratch/$t.log"; exit 1; }
  fi
  grep -E "INITED|DONE" "$scratch/$t.log" | tail -1
done
