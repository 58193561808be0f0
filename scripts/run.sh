#!/usr/bin/env bash
# Sets up the machine, builds what a person plays with (the client, the dev server and the
# assets; no tests), and runs the client on its embedded default: the local dev server on
# loopback. Extra arguments go to the client (for example --run-for 10000).
set -euo pipefail
cd "$(dirname "$0")/.."

say() { printf 'run.sh: %s\n' "$*" >&2; }

scripts/setup.sh
bin=build/release
if [ ! -x "$bin/client/tolvane" ]; then
  say "building the client, the dev server and the art; the first build takes a few minutes,"
  say "then the game's window opens by itself"
else
  say "bringing the client, the dev server and the art up to date"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tolvane tolvane-devserver tolvane_assets

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

config="${TOLVANE_CONFIG:-config/dev.json}"
say "starting the dev server (loopback only)"
"$bin/devserver/tolvane-devserver" --config "$config" &
pids+=($!)
sleep 0.5

storage="${TOLVANE_STORAGE:-$HOME/.local/share/tolvane}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  say "starting the client in its window; close the window (or press Ctrl+C) to stop"
else
  say "no display: the client runs headless; press Ctrl+C to stop"
fi
"$bin/client/tolvane" --config "$config" --storage "$storage" "$@"
