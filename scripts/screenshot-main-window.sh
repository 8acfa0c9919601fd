#!/usr/bin/env bash
# Starts Norrwisp under Xvfb with positions 1 and 2 open and saves a screenshot of the screen
# (default: build-shots/main-window.png; not committed). Needs the program built and imagemagick's
# `import` (installed here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${NORRWISP_BUILD_DIR:-build}")
out=$(realpath -m "${1:-build-shots/main-window.png}")
mkdir -p "$(dirname "$out")"
command -v import >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends imagemagick
work=$(mktemp -d) runtime=$(mktemp -d)
trap 'rm -rf "$work" "$runtime"' EXIT
export QTWEBENGINE_DISABLE_SANDBOX=1 XDG_RUNTIME_DIR=$runtime
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  "$0" --workdir "$1" --positions 1,2 & pid=$!
  sleep 6
  import -window root "$2"
  kill -TERM $pid; wait $pid || true
' "$build/gui/Norrwisp" "$work" "$out"
echo "saved $out"
