#!/usr/bin/env bash
# A long unattended run with faults: the sandbox game and a headless Norrwisp playing the demo chores on
# every listed position, while faults strike at random (seeded) moments:
#   reload    a position's game page is reloaded (`reload N`)
#   sandbox   the sandbox game is killed and started again (same port and data) some seconds later
#   link      one link connection (movie to engine) is destroyed from outside with `ss -K`
#   reopen    a position is closed (`close N`) and opened again (`open N`)
# It waits until every position plays (linked, auto-play on), runs the faults for M minutes, gives the
# positions time to come back, and prints as its last line
#   soak: minutes=M positions=P faults=F recovered=R lost=L robots=K chores=C rss_mib=X
# lost: positions not linked and playing at the end; robots: the engine's robots (its link connections,
# one robot each), which must equal P; chores: successful chore lines in the log; rss_mib: the
# program's resident memory. recovered: faults after which every position was playing again (with P
# robots) before the next check that found them so. Exit status 0 only when lost=0 and robots=P.
#
#   bash scripts/soak.sh --minutes M [--positions 1,2,3,4,5] [--seed S] [--faults F] [--settle SECONDS]
#                        [--kinds reload,sandbox,link,reopen] [--build-dir DIR] [--keep]
#
# --faults defaults to M+2 (at least 4); the first ones are one of each kind of --kinds (default all
# four), in a random order, the rest of random kinds. They fall in the first three quarters of the M
# minutes. --settle (default 300) bounds the wait for recovery after them. The
# binaries come from --build-dir (default $NORRWISP_BUILD_DIR or build); nothing is built here. The
# working directory (settings, logs) is a fresh one under /tmp, removed at the end unless --keep or the
# run failed. It needs 127.0.0.1:10000 and `ss -K` (root and a kernel with INET_DIAG_DESTROY): run it
# under `flock /tmp/norrwisp-port10000.lock`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh

minutes="" positions="1,2,3,4,5" seed="" faults="" settle=300 keep="" kinds_list="reload,sandbox,link,reopen"
build=${NORRWISP_BUILD_DIR:-build}
while (($#)); do
  case $1 in
    --minutes) minutes=${2:?}; shift 2 ;;
    --positions) positions=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --faults) faults=${2:?}; shift 2 ;;
    --settle) settle=${2:?}; shift 2 ;;
    --kinds) kinds_list=${2:?}; shift 2 ;;
    --build-dir) build=${2:?}; shift 2 ;;
    --keep) keep=yes; shift ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ ! $minutes =~ ^[0-9]+$ || $minutes -lt 1 ]]; then
  echo "usage: soak.sh --minutes M [--positions 1,2,3,4,5] [--seed S] [--faults F] [--settle SECONDS]" >&2
  exit 2
fi
if [[ ! $kinds_list =~ ^(reload|sandbox|link|reopen)(,(reload|sandbox|link|reopen))*$ ]]; then
  echo "soak.sh: --kinds takes reload, sandbox, link and reopen, such as link,reopen" >&2
  exit 2
fi
IFS=, read -r -a kinds <<<"$kinds_list"
if [[ ! $positions =~ ^[1-5](,[1-5])*$ ]]; then
  echo "soak.sh: --positions takes numbers from 1 to 5, such as 1,3" >&2
  exit 2
fi
IFS=, read -r -a position_list <<<"$positions"
count=${#position_list[@]}
seed=${seed:-$(( ($(date +%s) ^ $$) % 100000 ))}
faults=${faults:-$(( minutes + 2 > 4 ? minutes + 2 : 4 ))}
build=$(realpath -m "$build")
program_bin=$build/gui/Norrwisp
sandbox_bin=$build/sandbox/norrwisp-sandbox
for bin in "$program_bin" "$sandbox_bin"; do
  [ -x "$bin" ] || { echo "soak.sh: $bin is not built (cmake --build $build --target Norrwisp norrwisp-sandbox)" >&2; exit 2; }
done

say() { echo "soak: $*"; }
now() { date +%s; }

work=$(mktemp -d /tmp/norrwisp-soak.XXXXXX)
out=$work/program.log
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
bash scripts/write-demo-settings.sh "$work/data" "$positions"

sandbox_pid="" program_pid="" status=1
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    { echo quit >&3; } 2>/dev/null || true
    for _ in $(seq 1 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$sandbox_pid" ] && kill -0 "$sandbox_pid" 2>/dev/null; then
    kill -TERM "$sandbox_pid" 2>/dev/null || true
    wait "$sandbox_pid" 2>/dev/null || true
  fi
  if [ "$status" -eq 0 ] && [ -z "$keep" ]; then
    rm -rf "$work"
  elif [ -z "$reported" ]; then
    echo "soak.sh: the run's files are in $work" >&2
  fi
}
reported=""
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_sandbox "$build" "$work/sandbox" "$work/sandbox.log"
port=${site##*:}
say "seed=$seed positions=$positions minutes=$minutes faults=$faults sandbox=$site work=$work"

mkfifo "$work/control"
"$program_bin" --headless --control --workdir "$work" --entry-url "$site" --positions "$positions" --run \
  <"$work/control" >"$out" 2>"$work/program.err" &
program_pid=$!
exec 3>"$work/control"
send() { echo "$1" >&3; }

# ---- what the program and the machine say ----

status_text=""
# Asks for `status`; status_text holds the answer's lines. False when the program does not answer.
ask_status() {
  local from
  from=$(stat -c %s "$out")
  send status
  for _ in $(seq 1 150); do
    status_text=$(tail -c +$((from + 1)) "$out" | grep -a '^control: status ' || true)
    [[ $status_text == *"control: status positions="* ]] && return 0
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The engine's robots: one per link connection it accepted.
robot_count() { ss -Htn state established '( sport = :10000 )' | wc -l; }
# Positions of the last status that are not linked and playing (closed ones included).
lost_count() {
  local n lost=0
  for n in "${position_list[@]}"; do
    grep -q "^control: status $n linked=yes robot=$n run=yes " <<<"$status_text" || lost=$((lost + 1))
  done
  echo "$lost"
}
healthy() { ask_status && [ "$(lost_count)" -eq 0 ] && [ "$(robot_count)" -eq "$count" ]; }

# Faults not yet followed by a healthy check: their index and the time they struck.
pending=() recovered=0
declare -A struck_at=()
check() {
  local i left=()
  if healthy; then
    for i in "${pending[@]}"; do
      if (( $(now) >= struck_at[$i] + 3 )); then recovered=$((recovered + 1)); else left+=("$i"); fi
    done
    pending=("${left[@]}")
    return 0
  fi
  return 1
}
# Checks every 5 seconds until the time `until`.
check_until() {
  local until=$1 left
  while (( $(now) < until )); do
    kill -0 "$program_pid" 2>/dev/null || { say "the program ended"; return 1; }
    check || true
    left=$(( until - $(now) ))
    (( left > 5 )) && left=5
    (( left > 0 )) && sleep "$left"
  done
  return 0
}
# Checks until healthy or `limit` seconds have passed; false when not healthy by then.
wait_healthy() {
  local deadline=$(( $(now) + $1 ))
  while (( $(now) < deadline )); do
    kill -0 "$program_pid" 2>/dev/null || return 1
    check && return 0
    sleep 5
  done
  return 1
}

# ---- the faults ----
# Each sets `what` to what it did. They run in this shell: $RANDOM is reseeded in every subshell, and
# the seed must decide everything.

what=""
fault_reload() {
  local n=${position_list[RANDOM % count]}
  send "reload $n"
  what="reload $n"
}
fault_sandbox() {
  local down=$((5 + RANDOM % 16)) attempt
  kill -KILL "$sandbox_pid" 2>/dev/null || true
  wait "$sandbox_pid" 2>/dev/null || true
  sleep "$down"
  for attempt in 1 2 3 4 5; do
    start_sandbox "$build" "$work/sandbox" "$work/sandbox.log.$attempt" "$port" 2>/dev/null && break
    sleep 2
  done
  what="sandbox killed, started again after ${down}s"
}
fault_link() {
  local sockets lport pick=$RANDOM
  mapfile -t sockets < <(ss -Htn state established '( dport = :10000 )' | awk '{print $3}')
  if [ "${#sockets[@]}" -eq 0 ]; then
    what="link: no link connection to kill"
    return
  fi
  lport=${sockets[pick % ${#sockets[@]}]##*:}
  if [ -n "$(ss -K -Htn state established "( dport = :10000 and sport = :$lport )" 2>/dev/null)" ]; then
    what="link connection from 127.0.0.1:$lport destroyed (ss -K)"
  else
    what="link: ss -K could not destroy 127.0.0.1:$lport (it needs CAP_NET_ADMIN and INET_DIAG_DESTROY)"
  fi
}
fault_reopen() {
  local n=${position_list[RANDOM % count]} pause=$((2 + RANDOM % 7))
  send "close $n"
  sleep "$pause"
  send "open $n"
  what="position $n closed and opened again after ${pause}s"
}

# One of each kind first, in a random order, then kinds at random.
plan=("${kinds[@]}")
for ((i = ${#plan[@]} - 1; i > 0; i--)); do
  j=$((RANDOM % (i + 1))); t=${plan[i]}; plan[i]=${plan[j]}; plan[j]=$t
done
while (( ${#plan[@]} < faults )); do plan+=("${kinds[RANDOM % ${#kinds[@]}]}"); done
plan=("${plan[@]:0:faults}")
phase=$((minutes * 60))
window_start=15 window_end=$((phase * 3 / 4 > 15 + faults * 5 ? phase * 3 / 4 : 15 + faults * 5))
offsets=()
for _ in "${plan[@]}"; do offsets+=($((window_start + RANDOM % (window_end - window_start + 1)))); done
mapfile -t offsets < <(printf '%s\n' "${offsets[@]}" | sort -n)

# ---- the run ----

started=$(now)
if wait_healthy 300; then
  say "all $count positions play after $(( $(now) - started ))s"
else
  say "not every position plays after $(( $(now) - started ))s; the faults strike all the same"
fi
phase_start=$(now)
for i in "${!plan[@]}"; do
  check_until $((phase_start + offsets[i])) || break
  struck_at[$i]=$(now)
  pending+=("$i")
  "fault_${plan[i]}"
  say "fault $((i + 1)) at +$(( struck_at[$i] - phase_start ))s: $what"
done
check_until $((phase_start + phase)) || true
say "faults over; waiting up to ${settle}s for every position to play"
wait_healthy "$settle" || true

ask_status || status_text=""
lost=$(lost_count)
robots=$(robot_count)
chores=$(grep -aE '位置[1-5]: ' "$out" | grep -aE '完毕|成功|已经签到|已经获取奖励|修行神殿开始' | grep -avcE '设置成功|失败' || true)
rss_kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status" 2>/dev/null || echo 0)
while IFS= read -r line; do [ -n "$line" ] && say "${line#control: }"; done <<<"$status_text"
say "watchdog lines: $(grep -ac '看门狗: 重新载入游戏页面' "$out" || true) reloads"
[ "$lost" -eq 0 ] && [ "$robots" -eq "$count" ] && status=0
[ "$status" -ne 0 ] || [ -n "$keep" ] && say "the run's files are in $work"
reported=yes
echo "soak: minutes=$minutes positions=$count faults=${#plan[@]} recovered=$recovered lost=$lost robots=$robots chores=$chores rss_mib=$((rss_kib / 1024))"
exit "$status"
