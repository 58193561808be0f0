#!/usr/bin/env bash
# Sets up the machine, builds, and runs the client on its embedded default: the local dev
# server on loopback. Extra arguments go to the client (for example --run-for 10000).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

config="${TOLVANE_CONFIG:-config/dev.json}"
if [ -x "$bin/devserver/tolvane-devserver" ]; then
  "$bin/devserver/tolvane-devserver" --config "$config" &
  pids+=($!)
  sleep 0.5
fi

storage="${TOLVANE_STORAGE:-$HOME/.local/share/tolvane}"
"$bin/client/tolvane" --config "$config" --storage "$storage" "$@"
