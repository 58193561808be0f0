#!/usr/bin/env bash
# Sets up the machine, configures, builds and runs every test.
#   scripts/test.sh          everything: debug, sanitizers, release, fuzz seeds
#   scripts/test.sh debug    one build: debug, asan (address + undefined-behaviour sanitizers),
#                            release (-O2, warnings as errors) or fuzz (clang, each target over its seeds)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# Every C++ file as .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The window tests run under Xvfb (an X server of our own unless one is there) with SDL's
# silent audio driver.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  xvfb_out="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$xvfb_out" 2>/dev/null &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$xvfb_out"' EXIT
  for _ in $(seq 50); do [ -s "$xvfb_out" ] && break; sleep 0.1; done
  if [ -s "$xvfb_out" ]; then export DISPLAY=":$(head -n1 "$xvfb_out")"; fi
fi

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
