#!/usr/bin/env bash
# A tour of the program's window under Xvfb, driven through its line commands (--control), against the
# sandbox game, with screenshots:
#   0-first-start.png   a first start from an empty working directory: the empty area says what to do
#   0-first-link.png    its position 1 opened: "已连上游戏" in the log, "未开始挂机" at a glance
#   1-main-window.png   a position's game page, the positions pane with the character's name, log lines
#   2-settings.png      the settings window, a choice just changed (single challenge on)
#   3-after-save.png    after saving: the robot's queue took the new chore ("正在执行: 单人竞技查询")
#   4-schedule.png      position 1's schedule ("日程"): its queue in due order with the countdowns
#   5-statistics.png    the statistics window ("统计"): position 1's gold, experience and level so far
#   6-statistics-chores.png  its chores tab: chores per day by family, successes against failures
#   7-program-settings.png   the program settings window ("程序设置"): the web server's tab
#
#   bash scripts/gui-tour.sh [OUTPUT_DIR]      (default: tour-shots/, not committed)
# TOUR_LINK_PORT=N gives the program another link port than 10000 (another program holding that one).
# Builds what is missing first (NORRWISP_BUILD_DIR, default build). Exits non-zero when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh
out=$(realpath -m "${1:-tour-shots}")
mkdir -p "$out"

bash scripts/deps.sh
command -v import >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends imagemagick
build=$(realpath -m "${NORRWISP_BUILD_DIR:-build}")
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --target Norrwisp norrwisp-sandbox -j2

work=$(mktemp -d) runtime=$(mktemp -d)
sandbox_pid=""
cleanup() {
  [ -n "$sandbox_pid" ] && kill -TERM "$sandbox_pid" 2>/dev/null && wait "$sandbox_pid" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT

bash scripts/write-demo-settings.sh "$work/data"
start_sandbox "$build" "$work/sandbox" "$work/sandbox.log"

export QTWEBENGINE_DISABLE_SANDBOX=1 XDG_RUNTIME_DIR=$runtime NORRWISP_TRACE=1
export TOUR_PROGRAM=$build/gui/Norrwisp TOUR_WORK=$work TOUR_SITE=$site TOUR_OUT=$out
xvfb-run -a -s "-screen 0 1400x900x24" bash "$root/scripts/gui-tour-steps.sh"
echo "gui-tour: screenshots in $out"
