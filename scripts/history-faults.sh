#!/usr/bin/env bash
# The history under a real fault while the program plays: the sandbox game and a headless Norrwisp
# playing the demo chores on positions 1 and 2, its working directory (settings, browser profiles,
# history.db) on a tmpfs of its own. Once both play:
#   --fault full-disk (the default): the tmpfs is filled for FULL seconds and then freed; the program
#     plays on for AFTER seconds and is told to quit;
#   --fault locked-stop: another process (sqlite3) takes the history's write lock and holds it; FULL
#     seconds later the program is told to quit; then the lock is let go.
# Either prints the time the program took to end ("history-faults.sh: quit took T s").
# Then the positions' lines the program logged (its standard output, "H:M:S 位置N: TEXT") are looked
# for in history.db, and it prints
#   history_faults: full_s=F logged=L stored=S not_stored=N twice=T
# logged: the positions' lines on standard output; stored: history.db's rows of positions 1 and 2;
# not_stored: logged lines history.db lacks, each listed after the figures (the program's own lines,
# those of the watchdog "看门狗: " and of the alerts "提醒: ", are logged but never stored, and are
# listed as such); twice: rows stored more often than they were logged. The history's notices
# (standard error) are printed as they came. Exit status 0 only when twice=0 and every line not stored
# is one of the program's own (with --fault locked-stop: or counted in the history's line at the stop).
#
#   bash scripts/history-faults.sh [--fault full-disk|locked-stop] [--full-s 78] [--after-s 45]
#                                  [--size-mb 512] [--build-dir DIR] [--link-port 10071] [--keep]
#
# Needs root (it mounts the tmpfs) and sqlite3; nothing is built here. The run's folder is removed at
# the end unless --keep or the run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

fault=full-disk full_s=78 after_s=45 size_mb=512 build=${NORRWISP_BUILD_DIR:-build} link_port=10071 keep=""
while (($#)); do
  case $1 in
    --fault) fault=${2:?}; shift 2 ;;
    --full-s) full_s=${2:?}; shift 2 ;;
    --after-s) after_s=${2:?}; shift 2 ;;
    --size-mb) size_mb=${2:?}; shift 2 ;;
    --build-dir) build=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "history-faults.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $fault == full-disk || $fault == locked-stop ]] || { echo "history-faults.sh: --fault full-disk or locked-stop" >&2; exit 2; }
build=$(realpath -m "$build")
command -v sqlite3 >/dev/null || { echo "history-faults.sh: needs sqlite3" >&2; exit 2; }

run=$(mktemp -d /tmp/norrwisp-history-faults.XXXXXX)
work=$run/disk
mkdir -m 700 "$work"
mount -t tmpfs -o "size=${size_mb}m,mode=0700" tmpfs "$work"
mkdir -m 700 "$run/runtime"
export XDG_RUNTIME_DIR=$run/runtime QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
bash scripts/write-demo-settings.sh "$work/data" 1,2
out=$run/program.log

sandbox_pid="" program_pid="" status=1
. scripts/run-dir.sh
cleanup() {
  norr_stop_run
  umount -l "$work" 2>/dev/null || true
  if [ "$status" -eq 0 ] && [ -z "$keep" ]; then rm -rf "$run"; else echo "history-faults.sh: the run's files are in $run" >&2; fi
}
trap cleanup EXIT

start_sandbox "$build" "$run/sandbox" "$run/sandbox.log"
mkfifo "$run/control"
"$build/gui/Norrwisp" --headless --control --instance history-faults --workdir "$work" --entry-url "$site" \
  --link-port "$link_port" --positions 1,2 --run <"$run/control" >"$out" 2>"$run/program.err" &
program_pid=$!
exec 3>"$run/control"

# Both positions play once each has started a chore.
for _ in $(seq 1 600); do
  kill -0 "$program_pid" 2>/dev/null || { echo "history-faults.sh: the program ended" >&2; exit 1; }
  [ "$(grep -ac '位置[12]: 正在执行' "$out" || true)" -ge 2 ] && grep -aq '位置1: 正在执行' "$out" &&
    grep -aq '位置2: 正在执行' "$out" && break
  sleep 0.5
done
sleep 10

at_fault=$(grep -ac ' 位置[12]: ' "$out" || true)
if [ "$fault" = full-disk ]; then
  dd if=/dev/zero of="$work/filler" bs=1M status=none 2>/dev/null || true
  echo "history-faults.sh: disk full ($(df -h --output=avail "$work" | tail -1 | tr -d ' ') left) after $at_fault lines"
  sleep "$full_s"
  during=$(( $(grep -ac ' 位置[12]: ' "$out" || true) - at_fault ))
  rm -f "$work/filler"
  echo "history-faults.sh: disk freed; $during lines logged while it was full"
  sleep "$after_s"
  quit_at=$(date +%s.%N)
  norr_stop_run
  echo "history-faults.sh: quit took $(awk -v a="$quit_at" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
else
  mkfifo "$run/lock"
  sqlite3 "$work/history.db" <"$run/lock" &
  locker_pid=$!
  exec 4>"$run/lock"
  echo "BEGIN IMMEDIATE; INSERT INTO log_lines (time, position, text) VALUES (0, 9, 'lock');" >&4
  echo "history-faults.sh: write lock taken after $at_fault lines"
  sleep "$full_s"
  echo "history-faults.sh: $(( $(grep -ac ' 位置[12]: ' "$out" || true) - at_fault )) lines logged under the lock; quit"
  quit_at=$(date +%s.%N)
  norr_stop_run
  echo "history-faults.sh: quit took $(awk -v a="$quit_at" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
  echo "ROLLBACK;" >&4
  exec 4>&-
  wait "$locker_pid" || true
fi
program_pid=""

# The logged texts and the stored ones, one per line, then the difference of the two as multisets.
sed -n 's/^[0-9]*:[0-9]*:[0-9]* 位置\([12]\): /\1 /p' "$out" | sort >"$run/logged.txt"
sqlite3 "$work/history.db" "SELECT position || ' ' || replace(text, char(10), ' ') FROM log_lines WHERE position IN (1, 2)" |
  sort >"$run/stored.txt"
logged=$(wc -l <"$run/logged.txt")
stored=$(wc -l <"$run/stored.txt")
comm -23 "$run/logged.txt" "$run/stored.txt" >"$run/not-stored.txt"
comm -13 "$run/logged.txt" "$run/stored.txt" >"$run/twice.txt"
not_stored=$(wc -l <"$run/not-stored.txt")
twice=$(wc -l <"$run/twice.txt")
grep -a '^history: ' "$run/program.err" || true
# At the stop the history counts, in one line, the log lines it could not write.
counted=$(sed -n 's/^history: at the stop .*[:,] \([0-9]*\) log lines.*/\1/p' "$run/program.err" | tail -1)
echo "history_faults: full_s=$full_s logged=$logged stored=$stored not_stored=$not_stored twice=$twice"
lost=0
while IFS= read -r line; do
  text=${line#* }
  if [[ $text == 看门狗:* || $text == 提醒:* ]]; then
    echo "  not stored, the program's own: $line"
  else
    echo "  not stored: $line"
    lost=$((lost + 1))
  fi
done <"$run/not-stored.txt"
[ "$fault" = locked-stop ] && echo "history-faults.sh: engine lines not stored: $lost; counted at the stop: ${counted:-0}"
[ "$twice" -eq 0 ] && [ "$lost" -eq "${counted:-0}" ] && status=0
exit "$status"
