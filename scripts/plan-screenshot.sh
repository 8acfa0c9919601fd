#!/usr/bin/env bash
# The screenshot of a resting position's schedule for the README (docs/plan-resting.png), under Xvfb,
# against the sandbox game: positions 1 and 2 with --run, position 1 with a play window that starts in
# two hours (so it rests), pacing on; position 1's 日程 tab in front once `status` says it is linked and rests.
#
#   bash scripts/plan-screenshot.sh [OUTPUT_FILE]      (default docs/plan-resting.png)
# Needs a built program and sandbox (NORRWISP_BUILD_DIR, default build), xvfb-run and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh
source scripts/run-dir.sh
shot=$(realpath -m "${1:-docs/plan-resting.png}")
build=$(realpath -m "${NORRWISP_BUILD_DIR:-build}")
work=$(mktemp -d) runtime=$(mktemp -d)
sandbox_pid=""
cleanup() {
  [ -n "$sandbox_pid" ] && kill -TERM "$sandbox_pid" 2>/dev/null && wait "$sandbox_pid" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT

bash scripts/write-demo-settings.sh "$work/data"
start_sandbox "$build" "$work/sandbox" "$work/sandbox.log"
# A free link port: the default 10000 may be another program's.
link_port=$(norr_free_port)
from=$(date -d "+2 hours" +%H:00) to=$(date -d "+4 hours" +%H:00)
printf '[plan]\nposition1=daily %s-%s\npace_max_s=3\n' "$from" "$to" >"$work/norrwisp.ini"

export QTWEBENGINE_DISABLE_SANDBOX=1 XDG_RUNTIME_DIR=$runtime NORRWISP_TRACE=1
export SHOT_PROGRAM=$build/gui/Norrwisp SHOT_WORK=$work SHOT_SITE=$site SHOT_FILE=$shot SHOT_FROM=$from SHOT_LINK_PORT=$link_port
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
set -euo pipefail
mkfifo "$SHOT_WORK/control"
"$SHOT_PROGRAM" --workdir "$SHOT_WORK" --entry-url "$SHOT_SITE" --positions 1,2 --run --control \
  --link-port "$SHOT_LINK_PORT" <"$SHOT_WORK/control" >"$SHOT_WORK/answers.txt" 2>"$SHOT_WORK/trace.txt" &
program=$!
exec 3>"$SHOT_WORK/control"
finish() {
  echo quit >&3 || true
  for _ in $(seq 1 300); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}
trap finish EXIT
wait_for() {
  for _ in $(seq 1 $(($3 * 5))); do
    grep -qF -- "$2" "$1" && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  echo "plan-screenshot: no \"$2\" within $3 s" >&2
  tail -20 "$SHOT_WORK/trace.txt" >&2
  exit 1
}
wait_for "$SHOT_WORK/trace.txt" "位置2: 开始挂机" 300
sleep 20  # a few chores of position 2 for the glance
# The program'"'"'s own lines are not in the trace: `status` says how the plan stands.
for _ in $(seq 1 60); do
  echo status >&3
  sleep 1
  grep -q "linked=yes .* plan=休息中，$SHOT_FROM 开始" "$SHOT_WORK/answers.txt" && break
done
wait_for "$SHOT_WORK/answers.txt" "plan=休息中，$SHOT_FROM 开始" 5
echo "open 1" >&3
wait_for "$SHOT_WORK/answers.txt" "control: opened 1" 30
echo "tab 日程" >&3
wait_for "$SHOT_WORK/answers.txt" "control: tab 日程" 30
sleep 3
import -window root "$SHOT_FILE"
'
echo "plan-screenshot: $shot"
