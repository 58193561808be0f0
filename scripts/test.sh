#!/usr/bin/env bash
# Sets up the machine, configures, builds and runs every test.
#   scripts/test.sh          everything: debug, sanitizers, release, fuzz seeds
#   scripts/test.sh debug    one build: debug, asan (address + undefined-behaviour sanitizers),
#                            release (-O2, warnings as errors) or fuzz (clang, each target over its seeds)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
run() {
  case "$1" in
    fuzz) scripts/fuzz-corpus.sh ;;
    *)
      # The configuration also checks the module graph (cmake/Modules.cmake): each module's
      # DEPS are what its files include, every name is a target, and no cycle.
      cmake --preset "$1"
      cmake --build --preset "$1" -j "$(nproc)"
      ctest --preset "$1"
      ;;
  esac
}

if [ $# -eq 0 ]; then
  for p in debug asan release fuzz; do
    echo "==== $p"
    run "$p"
  done
else
  run "$1"
fi
