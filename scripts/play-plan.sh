#!/usr/bin/env bash
# Play windows against the sandbox game, end to end, for the record in docs/play-plan.md.
#
#   bash scripts/play-plan.sh [--build DIR] [--link-port N (default: a free one)]
#
# A headless Norrwisp plays positions 1 and 2 with --run and this plan in norrwisp.ini:
#   position1=daily 06:00-06:30     (open at the start: it plays)
#   position2=daily 06:30-07:00     (closed at the start: it rests, --run or not)
# Its calendar time (through libfaketime, on the program alone; its monotonic clock and the sandbox's
# are left alone) starts at 06:10 UTC. Once position 1 has played a chore, the calendar is set to 06:29:00,
# so the edge comes a minute later: position 1 must switch auto-play off ("计划: 休息至06:00", then the
# engine's "停止挂机") and start no chore after it; position 2 must switch on ("计划: 挂机至07:00",
# "开始挂机") and start a chore. Before and after the edge `status` (its last field, plan=) and the web
# API (/api/v1/positions, member "plan") must show "计划中，06:30 结束" / "休息中，06:30 开始" and then
# "休息中，06:00 开始" / "计划中，07:00 结束".
# The last line: play-plan: before=OK|BAD after=OK|BAD p1_stopped=0|1 p1_chores_after=K p2_started=0|1
# p2_chores_after=K edge_s=S; exit 0 only when all of the above hold. Needs faketime (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build link_port=""
while (($#)); do
  case $1 in
    --build) build=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    *) echo "play-plan.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
build=$(realpath -m "$build")
. scripts/sandbox.sh
. scripts/run-dir.sh
norr_need_faketime play-plan.sh
for bin in "$build/gui/Norrwisp" "$build/sandbox/norrwisp-sandbox"; do
  [ -x "$bin" ] || { echo "play-plan.sh: $bin is not built" >&2; exit 2; }
done
[ -n "$link_port" ] || link_port=$(norr_free_port)
web_port=$(norr_free_port)
export TZ=UTC0

norr_prepare_run norrwisp-plan 1,2
sandbox_pid="" program_pid="" status=1
cleanup() {
  norr_stop_run
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "play-plan.sh: the run's files are in $work" >&2; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_sandbox "$build" "$work/sandbox" "$work/sandbox.log"

printf '[plan]\nposition1=daily 06:00-06:30\nposition2=daily 06:30-07:00\n' >"$work/norrwisp.ini"
token=play-plan-token-$RANDOM$RANDOM
(umask 077; echo "$token" >"$work/web-token")
# The seconds to add to the real clock for the program's calendar to read HH:MM:00 today (UTC).
offset_to() { echo $(($(date -u -d "today $1:00" +%s) - $(date -u +%s))); }
signed() { (($1 < 0)) && echo "$1" || echo "+$1"; }
signed "$(offset_to 06:10)" >"$work/faketime"

rm -f "$work/control"
mkfifo "$work/control"
env LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$work/faketime" FAKETIME_NO_CACHE=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1 "$build/gui/Norrwisp" --headless --control --workdir "$work" \
  --entry-url "$site" --link-port "$link_port" --positions 1,2 --run --web "127.0.0.1:$web_port" \
  --web-token-file "$work/web-token" <"$work/control" >>"$out" 2>>"$work/program.err" &
program_pid=$!
exec 3>"$work/control"

# Waits (at most `2` seconds) for a line matching `1` (grep -E) after byte `3`.
await() {
  local pattern=$1 limit=$2 from=${3:-0}
  for _ in $(seq 1 $((limit * 2))); do
    tail -c +$((from + 1)) "$out" | grep -aqE "$pattern" && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
  done
  echo "play-plan.sh: no '$pattern' within $limit s" >&2
  return 1
}
# The plan field of `status` and the API's "plan" of positions 1 and 2, as "S1|S2|A1|A2".
plans() {
  local from
  from=$(stat -c %s "$out")
  echo status >&3
  await "control: status positions=" 30 "$from" >/dev/null
  local s1 s2 api
  s1=$(tail -c +$((from + 1)) "$out" | sed -n 's/^control: status 1 .* plan=//p' | head -1)
  s2=$(tail -c +$((from + 1)) "$out" | sed -n 's/^control: status 2 .* plan=//p' | head -1)
  api=$(curl -sf --max-time 10 -H "Authorization: Bearer $token" "http://127.0.0.1:$web_port/api/v1/positions" |
    python3 -c 'import json, sys; p = json.load(sys.stdin)["positions"]; print(p[0]["plan"] + "|" + p[1]["plan"])')
  echo "$s1|$s2|$api"
}
# Lines of position `1` matching `2` after byte `3`.
count_after() { tail -c +$(($3 + 1)) "$out" | grep -acE "位置$1: ($2)" || true; }

await "位置1: 计划: 挂机至06:30" 240
await "位置2: 计划: 休息至06:30" 240
await "位置1: 正在执行" 240
got=$(plans)
want="计划中，06:30 结束|休息中，06:30 开始|计划中，06:30 结束|休息中，06:30 开始"
before=BAD
[ "$got" = "$want" ] && before=OK
echo "play-plan.sh: before the edge: $got"

mark=$(stat -c %s "$out")
signed "$(offset_to 06:29)" >"$work/faketime"
jumped=$(date +%s)
await "位置1: 计划: 休息至06:00" 100 "$mark" || true
edge_s=$(($(date +%s) - jumped))
await "位置2: 计划: 挂机至07:00" 10 "$mark" || true
await "位置2: 正在执行" 90 "$mark" || true
sleep 20
p1_stopped=0 p2_started=0
# After position 1's edge line: the engine's stop, and no chore started.
edge_line=$(grep -abn "位置1: 计划: 休息至06:00" "$out" | head -1 | cut -d: -f2 || true)
edge_byte=${edge_line:-$(stat -c %s "$out")}
[ "$(count_after 1 "停止挂机" "$edge_byte")" -ge 1 ] && p1_stopped=1
p1_chores_after=$(count_after 1 "正在执行" "$edge_byte")
[ "$(count_after 2 "开始挂机" "$mark")" -ge 1 ] && p2_started=1
p2_chores_after=$(count_after 2 "正在执行" "$mark")
got=$(plans)
want="休息中，06:00 开始|计划中，07:00 结束|休息中，06:00 开始|计划中，07:00 结束"
after=BAD
[ "$got" = "$want" ] && after=OK
echo "play-plan.sh: after the edge: $got"
grep -a "计划\|挂机\|系统时间跳变" "$out" || true
echo "play-plan: before=$before after=$after p1_stopped=$p1_stopped p1_chores_after=$p1_chores_after" \
  "p2_started=$p2_started p2_chores_after=$p2_chores_after edge_s=$edge_s"
if [ "$before" = OK ] && [ "$after" = OK ] && [ "$p1_stopped" -eq 1 ] && [ "$p1_chores_after" -eq 0 ] &&
   [ "$p2_started" -eq 1 ] && [ "$p2_chores_after" -ge 1 ]; then
  status=0
fi
exit "$status"
