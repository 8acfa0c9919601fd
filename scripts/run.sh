#!/usr/bin/env bash
# Builds Norrwisp and starts it: with its window when there is a display, headless otherwise.
# Extra arguments go to the program, e.g.
#   bash scripts/run.sh --entry-url http://127.0.0.1:8000 --positions 1,2
# Headless runs open position 1 with auto-play unless --positions is given; Ctrl-C stops them cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${NORRWISP_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --target Norrwisp -j2
workdir=${NORRWISP_WORKDIR:-$PWD/run}
mkdir -p "$workdir"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/gui/Norrwisp" --workdir "$workdir" "$@"
fi
args=("$@")
[[ " $* " == *" --positions "* ]] || args+=(--positions 1 --run)
exec "$build/gui/Norrwisp" --headless --workdir "$workdir" "${args[@]}"
