#!/usr/bin/env bash
# Installs what is missing, builds, starts the sandbox game and Norrwisp pointed at it.
#
#   bash scripts/run.sh [--duration SECONDS] [--split A+B] [program options...]
#
# With a display: the program's window. Without one: headless, positions 1 and 2 playing (auto-play on),
# every log line printed, until Ctrl-C or --duration SECONDS. Other options go to the program, e.g.
#   bash scripts/run.sh --positions 1,3 --run
# --split A+B (each 1 to 5, e.g. 5+3 for eight accounts): two named instances "a" and "b" instead, both
# headless against the one sandbox, "a" playing positions 1..A on link port 10001 and "b" 1..B on 10002,
# each in its own working directory (WORKDIR/a, WORKDIR/b) with its own settings file; every line is
# printed with "a " or "b " in front.
# Environment: NORRWISP_BUILD_DIR (default build), NORRWISP_WORKDIR (default ./run): the working
# directory with the settings file "data" (the demo settings on the first run), norrwisp.ini and the
# sandbox's data. The sandbox is started only when norrwisp.ini and the options name no entry page.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh

duration="" split=""
args=()
while (($#)); do
  case $1 in
    --duration) duration=${2:?--duration takes seconds}; shift 2 ;;
    --duration=*) duration=${1#--duration=}; shift ;;
    --split) split=${2:?--split takes A+B}; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
if [[ -n $duration && ! $duration =~ ^[0-9]+$ ]]; then
  echo "run.sh: --duration takes a number of seconds" >&2
  exit 2
fi
if [[ -n $split && ! $split =~ ^[1-5]\+[1-5]$ ]]; then
  echo "run.sh: --split takes two numbers of positions from 1 to 5, such as 5+3" >&2
  exit 2
fi

bash scripts/deps.sh
build=${NORRWISP_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --target Norrwisp norrwisp-sandbox -j2

workdir=$(realpath -m "${NORRWISP_WORKDIR:-$root/run}")
# What the script and the program write there (settings, history, profiles) is the user's alone.
umask 077
mkdir -p "$workdir"
# The instance lock needs a runtime directory of the user's own, which a login session provides.
# Without one, a private folder in the working directory serves (one lock per working directory then).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -p "$workdir/runtime"
  export XDG_RUNTIME_DIR=$workdir/runtime
  echo "run.sh: XDG_RUNTIME_DIR is not set; the instance lock goes to $XDG_RUNTIME_DIR"
fi
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
# The demo settings in DIR/data unless there are settings; POSITIONS (1,2,3) all get the demo chores.
demo_settings() {
  if [ ! -s "$1/data" ]; then
    bash scripts/write-demo-settings.sh "$1/data" "${2:-}"
    echo "run.sh: demo settings written to $1/data"
  fi
}
[ -n "$split" ] || demo_settings "$workdir"

sandbox_pid="" timer_pid=""
program_pids=()
cleanup() {
  [ -n "$timer_pid" ] && kill "$timer_pid" 2>/dev/null || true
  local pid
  for pid in "${program_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${program_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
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

if [ -n "$split" ]; then
  # Two instances side by side: own name (own instance lock), working directory, settings and link port.
  port=10001
  for name in a b; do
    count=${split%+*}
    [ "$name" = b ] && count=${split#*+}
    positions=$(seq -s, 1 "$count")
    mkdir -p "$workdir/$name"
    demo_settings "$workdir/$name" "$positions"
    "$build/gui/Norrwisp" --headless --instance "$name" --workdir "$workdir/$name" --link-port "$port" \
      --positions "$positions" --run "${args[@]}" > >(sed -u "s/^/$name /") 2>&1 &
    program_pids+=($!)
    echo "run.sh: instance $name: positions $positions, link port $port, working directory $workdir/$name"
    port=$((port + 1))
  done
  echo "run.sh: headless; Ctrl-C stops both${duration:+ (or after $duration s)}"
else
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
  program_pids+=($!)
fi
if [ -n "$duration" ]; then
  (sleep "$duration"; kill -TERM "${program_pids[@]}" 2>/dev/null) &
  timer_pid=$!
fi
# The first program's exit code; each instance is waited for, so stopping one leaves the other playing.
status=0
wait "${program_pids[0]}" || status=$?
for pid in "${program_pids[@]:1}"; do
  wait "$pid" || true
done
program_pids=()
exit "$status"
