#!/usr/bin/env bash
# Sets up the machine, configures, builds and runs every test.
#   scripts/test.sh          the debug build
#   scripts/test.sh asan     the address + undefined-behaviour sanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"

scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
