#!/usr/bin/env bash
# Sets up the machine, configures, builds and runs every test.
#   scripts/test.sh          everything: sanitizers (clang), release (gcc), fuzz seeds
#   scripts/test.sh asan     one build: asan (the debug build, with clang, address and
#                            undefined-behaviour sanitizers and warnings as errors), release (gcc
#                            -O2, warnings as errors), debug (gcc, what the landing runs) or fuzz
#                            (clang, each target over its seeds)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# Every C++ file as .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# No new hand-kept listener ids, timer ids or bool life tokens as members.
scripts/check-ownership.sh

# Compiler results are kept on the machine between runs when ccache is there; the base
# directory makes the paths relative, so that a clone in another folder finds them too.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi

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
  # No separate debug run: the sanitizer build is the debug build, with clang's warnings too.
  for p in asan release fuzz; do
    echo "==== $p"
    run "$p"
  done
else
  run "$1"
fi
