#!/usr/bin/env bash
# Calendar jumps and restarts against the sandbox game, for the record in docs/reliability.md.
#
#   bash scripts/clock-jump.sh [--build DIR] [--positions 1,2] [--link-port N (default: a free one)] [--restarts K]
#
# 1. A headless Norrwisp plays the listed positions; once each has signed in, its calendar time
#    (CLOCK_REALTIME, through libfaketime on the program alone; its monotonic clock and the sandbox's
#    clocks are left alone) is set 3 h 12 min forward, then 3 h 57 min back. The program must say
#    "系统时间跳变 +3小时12分" and "系统时间跳变 -3小时57分", once each, raise no "已30分钟未执行任务"
#    alert, make no watchdog reload, and every position must start a chore after the jumps.
# 2. The program is started K more times (default 2) on the same working directory and history; each
#    start does the day's sign-in again (the sandbox's game keeps a character's day in its page, so a
#    new page signs in anew; the real game answers "已经签到", which --report counts as "already").
#    Over all runs, "今日日常已全部完成" must come once per position.
# The run's local time zone is chosen so that the day is at about 06:00, far from midnight either way.
# The last line: clock-jump: jumps=J jump_lines=L not_playing=N reloads=R chores_after=C dailies=D
# signin=TEXT (the report's 签到 lines); exit 0 only when all of the above hold. Needs faketime
# (scripts/deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build positions=1,2 link_port="" restarts=2
while (($#)); do
  case $1 in
    --build) build=${2:?}; shift 2 ;;
    --positions) positions=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    --restarts) restarts=${2:?}; shift 2 ;;
    *) echo "clock-jump.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
build=$(realpath -m "$build")
. scripts/sandbox.sh
. scripts/run-dir.sh
norr_need_faketime clock-jump.sh
for bin in "$build/gui/Norrwisp" "$build/sandbox/norrwisp-sandbox"; do
  [ -x "$bin" ] || { echo "clock-jump.sh: $bin is not built" >&2; exit 2; }
done
IFS=, read -ra listed <<<"$positions"
# A free port unless one is given: nothing else of ours uses it, so no lock is needed.
[ -n "$link_port" ] || link_port=$(norr_free_port)

# A zone where it is about 06:00 now (POSIX TZ: "NRW-8" is 8 hours ahead of UTC).
shift_h=$(((6 - 10#$(date -u +%H) + 24) % 24))
((shift_h > 12)) && shift_h=$((shift_h - 24))
export TZ="NRW$((-shift_h))"

norr_prepare_run norrwisp-clock "$positions"
sandbox_pid="" program_pid="" status=1
cleanup() {
  norr_stop_run
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "clock-jump.sh: the run's files are in $work" >&2; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_sandbox "$build" "$work/sandbox" "$work/sandbox.log"

# Starts the program (with `env` before it), its log in $out, its control input on fd 3.
start_program() {
  rm -f "$work/control"
  mkfifo "$work/control"
  env "$@" "$build/gui/Norrwisp" --headless --control --workdir "$work" --entry-url "$site" \
    --link-port "$link_port" --positions "$positions" --run <"$work/control" >>"$out" 2>>"$work/program.err" &
  program_pid=$!
  exec 3>"$work/control"
}
# Ends the program only (the sandbox plays on).
stop_program() {
  local keep=$sandbox_pid
  sandbox_pid=""
  norr_stop_run
  sandbox_pid=$keep
  program_pid=""
  exec 3>&-
}
# Waits (at most `2` seconds) until every listed position has a line of `1` (grep -E) in the log after
# byte `3`; fails when it does not come.
await_each() {
  local pattern=$1 limit=$2 from=$3 n missing
  for _ in $(seq 1 $((limit * 2))); do
    missing=0
    for n in "${listed[@]}"; do
      tail -c +$((from + 1)) "$out" | grep -aqE "位置$n: ($pattern)" || missing=1
    done
    [ "$missing" -eq 0 ] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
  done
  echo "clock-jump.sh: not every position logged '$pattern' within $limit s" >&2
  return 1
}
count() { grep -ac -- "$1" "$out" || true; }

# 1. The jumps.
echo "+0" >"$work/faketime"
start_program LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$work/faketime" FAKETIME_NO_CACHE=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1
await_each "正在执行: 执行签到任务|已经签到" 120 0
sleep 5
echo "+11520" >"$work/faketime"  # 3 h 12 min ahead
sleep 20
echo "-2700" >"$work/faketime"   # 45 min behind: 3 h 57 min back
sleep 5
after_jumps=$(stat -c %s "$out")
await_each "正在执行" 120 "$after_jumps"
sleep 30
chores_after=0
for n in "${listed[@]}"; do
  tail -c +$((after_jumps + 1)) "$out" | grep -aq "位置$n: 正在执行" && chores_after=$((chores_after + 1))
done
stop_program

# 2. The restarts on the same history.
for _ in $(seq 1 "$restarts"); do
  from=$(stat -c %s "$out")
  start_program
  await_each "正在执行: 执行签到任务|已经签到" 120 "$from"
  sleep 3
  stop_program
done

jump_lines=$(count "系统时间跳变")
forward=$(count "Norrwisp: 系统时间跳变 +3小时12分")
back=$(count "Norrwisp: 系统时间跳变 -3小时57分")
not_playing=$(count "提醒: 已30分钟未执行任务")
reloads=$(count "看门狗: 重新载入")
dailies=$(count "提醒: 今日日常已全部完成")
"$build/gui/Norrwisp" --report --workdir "$work" >"$work/report.txt"
signin=$(grep -a "chore 签到 " "$work/report.txt" | sed 's/^report: //' | paste -sd';' -)
grep -a "系统时间跳变\|提醒: \|看门狗: " "$out" || true
cat "$work/report.txt"
echo "clock-jump: jumps=2 jump_lines=$jump_lines not_playing=$not_playing reloads=$reloads" \
  "chores_after=$chores_after dailies=$dailies signin=$signin"
if [ "$forward" -eq 1 ] && [ "$back" -eq 1 ] && [ "$jump_lines" -eq 2 ] && [ "$not_playing" -eq 0 ] &&
   [ "$reloads" -eq 0 ] && [ "$chores_after" -eq "${#listed[@]}" ] && [ "$dailies" -eq "${#listed[@]}" ]; then
  status=0
fi
exit "$status"
