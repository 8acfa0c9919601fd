#!/usr/bin/env bash
# Installs what is missing, builds, starts the sandbox game and Norrwisp pointed at it.
#
#   bash scripts/run.sh [--duration SECONDS] [program options...]
#
# With a display: the program's window. Without one: headless, positions 1 and 2 playing (auto-play on),
# every log line printed, until Ctrl-C or --duration SECONDS. Other options go to the program, e.g.
#   bash scripts/run.sh --positions 1,3 --run
# Environment: NORRWISP_BUILD_DIR (default build), NORRWISP_WORKDIR (default ./run): the working
# directory with the settings file "data" (the demo settings on the first run), norrwisp.ini and the
# sandbox's data. The sandbox is started only when norrwisp.ini and the options name no entry page.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh

duration=""
args=()
while (($#)); do
  case $1 in
    --duration) duration=${2:?--duration takes seconds}; shift 2 ;;
    --duration=*) duration=${1#--duration=}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if [[ -n $duration && ! $duration =~ ^[0-9]+$ ]]; then
  echo "run.sh: --duration takes a number of seconds" >&2
  exit 2
fi

bash scripts/deps.sh
build=${NORRWISP_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --target Norrwisp norrwisp-sandbox -j2

workdir=$(realpath -m "${NORRWISP_WORKDIR:-$root/run}")
mkdir -p "$workdir"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ ! -s "$workdir/data" ]; then
  bash scripts/write-demo-settings.sh "$workdir/data"
  echo "run.sh: demo settings written to $workdir/data"
fi

sandbox_pid="" program_pid="" timer_pid=""
cleanup() {
  [ -n "$timer_pid" ] && kill "$timer_pid" 2>/dev/null || true
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$sandbox_pid" ] && kill -0 "$sandbox_pid" 2>/dev/null; then
    kill -TERM "$sandbox_pid" 2>/dev/null || true
    wait "$sandbox_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The entry page: the one configured (norrwisp.ini's entry_url, or --entry-url), else the sandbox's.
configured=""
[[ " ${args[*]-} " == *" --entry-url"* ]] && configured=yes
if [ -f "$workdir/norrwisp.ini" ] &&
   sed -n 's/^entry_url[[:space:]]*=[[:space:]]*//p' "$workdir/norrwisp.ini" | grep -q '[^"[:space:]]'; then
  configured=yes
fi
if [ -z "$configured" ]; then
  log="$workdir/sandbox.log"
  start_sandbox "$build" "$workdir/sandbox" "$log"
  echo "run.sh: sandbox game at $site/entry.html (log: $log)"
  args+=(--entry-url "$site")
fi

program=("$build/gui/Norrwisp" --workdir "$workdir")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  program+=("${args[@]}")
else
  program+=(--headless)
  [[ " ${args[*]-} " == *" --positions"* ]] || program+=(--positions 1,2 --run)
  program+=("${args[@]}")
  echo "run.sh: headless; Ctrl-C stops${duration:+ (or after $duration s)}"
fi
"${program[@]}" &
program_pid=$!
if [ -n "$duration" ]; then
  (sleep "$duration"; kill -TERM "$program_pid" 2>/dev/null) &
  timer_pid=$!
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
