#!/usr/bin/env bash
# The steps of scripts/gui-tour.sh, run inside Xvfb (TOUR_PROGRAM, TOUR_WORK, TOUR_SITE, TOUR_OUT set by
# it). Commands go to the program's standard input; its answers ("control: ...") come on standard output
# and its log and debug lines (NORRWISP_TRACE=1) on standard error.
set -euo pipefail

# The program of the run under way: its pid, its answers and its trace; commands go to it on fd 3.
program="" answers="" trace=""
# start_program WORKDIR OPTION...: starts it with line commands from WORKDIR/control.
start_program() {
  local work=$1
  shift
  answers=$work/answers.txt trace=$work/trace.txt
  mkfifo "$work/control"
  "$TOUR_PROGRAM" --workdir "$work" --entry-url "$TOUR_SITE" ${TOUR_LINK_PORT:+--link-port "$TOUR_LINK_PORT"} --control "$@" <"$work/control" >"$answers" 2>"$trace" &
  program=$!
  exec 3>"$work/control"
}
# finish: asks the program to quit and waits for its end (killed after 30 s).
finish() {
  [ -n "$program" ] || return 0
  echo quit >&3 || true
  for _ in $(seq 1 300); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  exec 3>&-
  program=""
}
trap finish EXIT

# wait_for FILE TEXT SECONDS: until the file holds the text (fixed string), or fail.
wait_for() {
  local file=$1 text=$2 seconds=$3
  for _ in $(seq 1 $((seconds * 5))); do
    grep -qF -- "$text" "$file" && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  echo "gui-tour: no \"$text\" within ${seconds}s (program output kept in $TOUR_OUT/trace.txt)" >&2
  cp "$trace" "$TOUR_OUT/trace.txt"
  cp "$answers" "$TOUR_OUT/answers.txt"
  exit 1
}
send() { echo "$1" >&3; }
shot() { import -window root "$TOUR_OUT/$1"; echo "gui-tour: $TOUR_OUT/$1"; }

# A first start, from an empty working directory: the empty area says what to do; position 1, opened,
# says in its log that it linked ("已连上游戏"), and its glance that it does not play yet. The program's
# own lines are not in the trace: its state is asked instead. Ended with nothing playing, it keeps
# position 1 open for its next start.
first=$TOUR_WORK/first
mkdir -p "$first"
start_program "$first"
send "names"
wait_for "$answers" "control: pane 5" 60
sleep 3
shot 0-first-start.png
send "open 1"
for _ in $(seq 1 150); do
  send "status"
  sleep 2
  grep -q "control: status 1 linked=yes" "$answers" && break
done
wait_for "$answers" "control: status 1 linked=yes" 1
sleep 3
shot 0-first-link.png
finish
grep -q "open_positions=1" "$first/norrwisp.ini" || { echo "gui-tour: position 1 was not kept for the next start" >&2; exit 1; }

# The tour proper, in the tour's working directory with the demo settings.
start_program "$TOUR_WORK" --positions 1,2 --run

# Both positions log in and play; position 1 in front, its log in the output pane.
wait_for "$trace" "位置1: 开始挂机" 300
wait_for "$trace" "位置2: 开始挂机" 300
wait_for "$trace" "位置1: 内政征收完毕" 240
send "open 1"
wait_for "$answers" "control: opened 1" 30
send "names"
wait_for "$answers" "control: pane 5" 30
grep -q "control: pane 1 位置一： ." "$answers" || { echo "gui-tour: no name in the positions pane" >&2; exit 1; }
sleep 3  # a few timer ticks for the panes to repaint
shot 1-main-window.png

# The settings window of position 1: switch the single challenge on (the demo settings leave it off;
# unlike the multi-player arena it has no hours of its own, so it runs at once), then save.
# The task's label on a line of its own is the debug line the robot writes when it runs the task.
chore="单人竞技查询"
if grep -qE "位置1: (正在执行: )?$chore|可以执行$chore" "$trace"; then
  echo "gui-tour: the single challenge was queued before it was switched on" >&2
  exit 1
fi
send "settings 1"
wait_for "$answers" "control: settings 1" 30
sleep 3
send "tab 军事设置"
wait_for "$answers" "control: tab 军事设置" 30
send "click 自动挑战最低排名玩家"
wait_for "$answers" "control: clicked 自动挑战最低排名玩家" 30
sleep 2
shot 2-settings.png
send "click 保存"
wait_for "$answers" "control: clicked 保存" 30

# The new settings reach the robot: its next build queues the arena query, which runs at once.
wait_for "$trace" "位置1: $chore" 120
sleep 2
shot 3-after-save.png

# Position 1's schedule ("日程", a tab beside its game page unless the user put it beside the page): the
# queue in due order with its countdowns and the selected task; `schedule 1` says the same in lines.
send "tab 日程"
wait_for "$answers" "control: tab 日程" 30
send "schedule 1"
wait_for "$answers" "control: schedule 1 end tasks=" 30
grep -q "control: schedule 1 $chore " "$answers" || { echo "gui-tour: no $chore in the schedule" >&2; exit 1; }
sleep 2
shot 4-schedule.png
send "tab 游戏页面"
wait_for "$answers" "control: tab 游戏页面" 30

# The statistics window ("统计" on the main window's toolbar) over what the tour has played so far: the
# figures of position 1, then the chores per day and their outcomes.
send "click 统计"
wait_for "$answers" "control: clicked 统计" 30
sleep 4  # the window reads the history on a worker, then draws
shot 5-statistics.png
send "tab 任务"
wait_for "$answers" "control: tab 任务" 30
sleep 2
shot 6-statistics-chores.png

# The program settings window ("程序设置" on the toolbar): the web server's tab, which says that its
# address counts after a restart; closed without saving.
send "click 程序设置"
wait_for "$answers" "control: clicked 程序设置" 30
sleep 2
shot 7-program-settings.png
send "click 取消"
wait_for "$answers" "control: clicked 取消" 30
