#!/usr/bin/env bash
# The hostile-peer run with the real program: the sandbox game and a headless Norrwisp playing position 1
# (the real movie in the real movie runtime), its page reloaded R times (`reload 1`) first on a quiet link
# and then while `bench/link_strangers --attack` has 200 strangers holding the link's connections and
# reopening each one the engine closes. For every reload it measures the time from the command until
# `status` shows position 1 linked again with its robot and auto-play on (the movie logs in again,
# connects and sends its handshake). The last line sums it up:
#   link-strangers-program: strangers=N rounds=R quiet_ms=A,B,.. strangers_ms=C,D,.. lost=L
# lost: reloads after which the position did not link within the limit (--limit, default 180 s).
#
#   bash scripts/link-strangers.sh [--rounds 3] [--strangers 200] [--limit 180] [--link-port N]
#                                  [--build-dir DIR]
#
# The binaries come from --build-dir (default $NORRWISP_BUILD_DIR or build); nothing is built here. The
# engine is the program's libZDEng.so unless LD_LIBRARY_PATH names another (an older build's, to compare).
# --link-port defaults to 10000; on that port run it under `flock /tmp/norrwisp-port10000.lock`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

rounds=3 strangers=200 limit=180 link_port=10000
build=${NORRWISP_BUILD_DIR:-build}
while (($#)); do
  case $1 in
    --rounds) rounds=${2:?}; shift 2 ;;
    --strangers) strangers=${2:?}; shift 2 ;;
    --limit) limit=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    --build-dir) build=${2:?}; shift 2 ;;
    *) echo "link-strangers.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
for n in "$rounds" "$strangers" "$limit" "$link_port"; do
  [[ $n =~ ^[0-9]+$ && $n -ge 1 ]] || { echo "link-strangers.sh: options take whole numbers from 1" >&2; exit 2; }
done
build=$(realpath -m "$build")
program_bin=$build/gui/Norrwisp
attack_bin=$build/bench/link_strangers
for bin in "$program_bin" "$build/sandbox/norrwisp-sandbox" "$attack_bin"; do
  [ -x "$bin" ] || { echo "link-strangers.sh: $bin is not built" >&2; exit 2; }
done

. scripts/run-dir.sh
norr_prepare_run norrwisp-strangers 1
sandbox_pid="" program_pid="" attack_pid="" status=1
cleanup() {
  if [ -n "$attack_pid" ]; then
    kill -TERM "$attack_pid" 2>/dev/null || true
    wait "$attack_pid" 2>/dev/null || true
  fi
  norr_stop_run
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "link-strangers.sh: the run's files are in $work" >&2; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_sandbox "$build" "$work/sandbox" "$work/sandbox.log"
mkfifo "$work/control"
"$program_bin" --headless --control --workdir "$work" --entry-url "$site" --positions 1 --run \
  --link-port "$link_port" <"$work/control" >"$out" 2>"$work/program.err" &
program_pid=$!
exec 3>"$work/control"

ms() { date +%s%3N; }
# Whether `status` says position 1 is linked, with its robot and auto-play on.
linked() {
  local from answer
  from=$(stat -c %s "$out")
  echo status >&3
  for _ in $(seq 1 100); do
    answer=$(tail -c +$((from + 1)) "$out" | grep -a '^control: status ' || true)
    if [[ $answer == *"control: status positions="* ]]; then
      grep -aq '^control: status 1 linked=yes robot=1 run=yes ' <<<"$answer"
      return
    fi
    kill -0 "$program_pid" 2>/dev/null || { echo "link-strangers.sh: the program ended" >&2; exit 1; }
    sleep 0.05
  done
  return 1
}
# Waits until `linked` says `want` (yes/no), polling every 100 ms, for at most `limit` seconds.
wait_linked() {
  local want=$1 until=$(($(ms) + limit * 1000))
  while (($(ms) < until)); do
    if linked; then [ "$want" = yes ] && return 0; else [ "$want" = no ] && return 0; fi
    sleep 0.1
  done
  return 1
}

wait_linked yes || { echo "link-strangers.sh: position 1 never linked" >&2; exit 1; }
lost=0
# Reloads position 1 and appends the time until it is linked again (or counts it lost) to times_NAME.
relink() {
  local name=$1 begin
  begin=$(ms)
  echo "reload 1" >&3
  wait_linked no || true
  if wait_linked yes; then
    eval "times_$name+=(\$((\$(ms) - begin)))"
  else
    lost=$((lost + 1))
    eval "times_$name+=(lost)"
    wait_linked yes || true  # the watchdog's reload may bring it back for the next round
  fi
}
times_quiet=() times_strangers=()
for _ in $(seq 1 "$rounds"); do relink quiet; done
echo "link-strangers: quiet reloads: ${times_quiet[*]} ms"

"$attack_bin" --attack "$link_port" --strangers "$strangers" --hold-seconds 0 >"$work/attack.log" 2>&1 &
attack_pid=$!
sleep 10
for _ in $(seq 1 "$rounds"); do relink strangers; done
echo "link-strangers: reloads beside $strangers strangers: ${times_strangers[*]} ms"

join() { local IFS=,; echo "$*"; }
echo "link-strangers-program: strangers=$strangers rounds=$rounds quiet_ms=$(join "${times_quiet[@]}")" \
  "strangers_ms=$(join "${times_strangers[@]}") lost=$lost"
[ "$lost" -eq 0 ] && status=0
exit "$status"
