#!/usr/bin/env bash
# The load of a headless Norrwisp playing five positions on the sandbox game with the demo settings:
# how long until all five are linked and playing, then, over a few minutes of play, the CPU and the
# proportional memory (PSS, /proc/PID/smaps_rollup) of the program's whole process tree, split by kind:
# the program itself, Chromium's renderers (--type=renderer, or forked by its zygote) and its other
# processes (the zygotes, GPU, utility: every other --type=). The sandbox is the game's stand-in, not ours, and is not counted.
#
#   bash bench/process_load.sh [--minutes M] [--build-dir DIR] [--link-port PORT] [--sandbox-port PORT]
#                              [--max-cpu PERCENT] [--max-pss MIB]
#
# Prints one line (a figure above its limit adds a line on standard error):
#   process_load: positions=5 start_s=S minutes=M playing=P cpu_pct=C (program=A renderers=B others=O)
#   pss_mib=X (program=A renderers=B others=O) uss_mib=U pss_alone_mib=Y processes=N chores=K foreign=F
#   load=L1,L5
# cpu_pct: percent of one core over the measured minutes; pss_mib: the highest sum of one sample (one
# sample every 10 s); playing: positions linked and playing at the end; chores: chore lines that say
# a chore succeeded, over the whole run; load: the machine's load average at the end. PSS divides a
# shared page among every process that maps it, so other Chromium and Norrwisp processes on the
# machine (foreign: how many at the end) lower it; uss_mib, the tree's private pages in the same
# sample, does not depend on them, nor does pss_alone_mib (at the end of the run: the tree's resident
# pages, each split among the tree's processes that map it, as PSS would be with the tree alone).
# Exit status 0 only when all five play at the end and no figure is above its limit (default 1.0 %
# for cpu_pct, 250 MiB for pss_mib and pss_alone_mib). Its own ports (default link 10051, sandbox 10052) keep it clear
# of the program's default link port 10000; run it under `nice -n 5` on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh

minutes=3 build=build link_port=10051 sandbox_port=10052 max_cpu=1.0 max_pss=250
while (($#)); do
  case $1 in
    --minutes) minutes=${2:?}; shift 2 ;;
    --build-dir) build=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    --sandbox-port) sandbox_port=${2:?}; shift 2 ;;
    --max-cpu) max_cpu=${2:?}; shift 2 ;;
    --max-pss) max_pss=${2:?}; shift 2 ;;
    *) echo "process_load.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "process_load.sh: --minutes takes a whole number" >&2; exit 2; }
build=$(realpath -m "$build")
for bin in "$build/gui/Norrwisp" "$build/sandbox/norrwisp-sandbox"; do
  [ -x "$bin" ] || { echo "process_load.sh: $bin is not built (cmake --build $build --target Norrwisp norrwisp-sandbox)" >&2; exit 2; }
done
positions=1,2,3,4,5
count=5

. scripts/run-dir.sh
norr_prepare_run norrwisp-load "$positions"
export QT_QPA_PLATFORM=offscreen  # measured headless, whatever the caller's display

sandbox_pid="" program_pid="" status=1
cleanup() {
  norr_stop_run
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "process_load.sh: the run's files are in $work" >&2; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_sandbox "$build" "$work/sandbox" "$work/sandbox.log" "$sandbox_port"

mkfifo "$work/control"
started=$(date +%s.%N)
"$build/gui/Norrwisp" --headless --control --instance process-load --workdir "$work" --entry-url "$site" \
  --link-port "$link_port" --positions "$positions" --run <"$work/control" >"$out" 2>"$work/program.err" &
program_pid=$!
exec 3>"$work/control"

# The number of positions the program says are linked and playing; empty when it does not answer.
playing() {
  local from text n found=0
  from=$(stat -c %s "$out")
  echo status >&3
  for _ in $(seq 1 150); do
    text=$(tail -c +$((from + 1)) "$out" | grep -a '^control: status ' || true)
    if [[ $text == *"control: status positions="* ]]; then
      for n in 1 2 3 4 5; do
        grep -q "^control: status $n linked=yes robot=$n run=yes " <<<"$text" && found=$((found + 1))
      done
      echo "$found"
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
}

linked_s=""
for _ in $(seq 1 600); do
  kill -0 "$program_pid" 2>/dev/null || { echo "process_load.sh: the program ended" >&2; cat "$work/program.err" >&2; exit 1; }
  if [ "$(playing)" = "$count" ]; then
    linked_s=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    break
  fi
  sleep 0.5
done
[ -n "$linked_s" ] || { echo "process_load.sh: not all $count positions play after five minutes" >&2; exit 1; }

# The program and every process below it, one "pid kind" per line. Chromium's zygote forks the
# renderers, which keep the zygote's command line (--type=zygote): a zygote's child is a renderer.
tree() {
  local queue=("$program_pid:") entry pid parent_type type kind child
  while ((${#queue[@]})); do
    entry=${queue[0]}
    queue=("${queue[@]:1}")
    pid=${entry%%:*} parent_type=${entry#*:}
    [ -r "/proc/$pid/cmdline" ] || continue
    type=$(awk -v RS='\0' '/^--type=/ { sub(/^--type=/, ""); print; exit }' "/proc/$pid/cmdline" 2>/dev/null || true)
    if [ "$pid" = "$program_pid" ]; then
      kind=program
    elif [ "$type" = renderer ] || [ "$parent_type" = zygote ]; then
      kind=renderers
    else
      kind=others
    fi
    echo "$pid $kind"
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null || true); do queue+=("$child:$type"); done
  done
}
# "pid kind ticks" for the tree: user and system time, the process's threads included.
cpu_sample() {
  local pid kind
  while read -r pid kind; do
    awk -v p="$pid" -v k="$kind" '{ sub(/^.*\) /, ""); print p, k, $12 + $13 }' "/proc/$pid/stat" 2>/dev/null || true
  done < <(tree)
}
# "kind pss_kib uss_kib" per process of the tree (USS: the pages no other process maps).
pss_sample() {
  local pid kind
  while read -r pid kind; do
    awk -v k="$kind" '/^Pss:/ { pss = $2 } /^Private_(Clean|Dirty):/ { uss += $2 } END { if (pss != "") print k, pss, uss }' \
      "/proc/$pid/smaps_rollup" 2>/dev/null || true
  done < <(tree)
}
# The tree's PSS as it would be with no other process on the machine: every resident page counted once,
# split among the tree's own processes that map it (page frames from /proc/PID/pagemap; needs root).
# Empty when the frames cannot be read.
pss_alone_kib() {
  python3 - $(tree | awk '{ print $1 }') <<'PY' 2>/dev/null || true
import collections, re, struct, sys
pids = sys.argv[1:]
frames = {}
for pid in pids:
    mine = []
    try:
        with open(f"/proc/{pid}/smaps") as smaps, open(f"/proc/{pid}/pagemap", "rb") as pagemap:
            start = end = None
            for line in smaps:
                m = re.match(r"([0-9a-f]+)-([0-9a-f]+) ", line)
                if m:
                    start, end = int(m.group(1), 16), int(m.group(2), 16)
                elif line.startswith("Rss:") and int(line.split()[1]) > 0:
                    pagemap.seek(start // 4096 * 8)
                    data = pagemap.read((end - start) // 4096 * 8)
                    for (entry,) in struct.iter_unpack("<Q", data):
                        if entry >> 63 and entry & ((1 << 55) - 1):
                            mine.append(entry & ((1 << 55) - 1))
    except OSError:
        continue
    frames[pid] = mine
if not any(frames.values()):
    sys.exit(1)
count = collections.Counter(f for mine in frames.values() for f in mine)
print(round(sum(1 / count[f] for mine in frames.values() for f in mine) * 4))
PY
}
# Chromium and Norrwisp processes on the machine outside the tree: they share the libraries' pages.
foreign_count() {
  local mine
  mine=" $(tree | awk '{ printf "%s ", $1 }')"
  ps -eo pid=,comm= | awk -v mine="$mine" '$2 ~ /^(QtWebEngineProc|Norrwisp)$/ && index(mine, " " $1 " ") == 0 { n++ } END { print n + 0 }'
}

before=$(cpu_sample)
t0=$(date +%s.%N)
peak="" peak_total=0 samples=$((minutes * 6))
for _ in $(seq 1 "$samples"); do
  sleep 10
  kill -0 "$program_pid" 2>/dev/null || { echo "process_load.sh: the program ended while measured" >&2; exit 1; }
  sample=$(pss_sample)
  total=$(awk '{ s += $2 } END { print s + 0 }' <<<"$sample")
  if ((total > peak_total)); then peak_total=$total peak=$sample; fi
done
after=$(cpu_sample)
t1=$(date +%s.%N)
foreign=$(foreign_count)
alone_kib=$(pss_alone_kib)
now_playing=$(playing || true)
processes=$(wc -l <<<"$after")
# Chores that succeeded in the whole run (the soak's count): hidden pages that played slower finish fewer.
chores=$(grep -aE '位置[1-5]: ' "$out" | grep -aE '完毕|成功|已经签到|已经获取奖励|修行神殿开始' | grep -avcE '设置成功|失败' || true)

hz=$(getconf CLK_TCK)
# Per kind: ticks used in the window; a process that started inside it counts from zero.
cpu=$(awk -v hz="$hz" -v secs="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" '
  FNR == NR { was[$1] = $3; next }
  { used[$2] += $3 - ($1 in was ? was[$1] : 0) }
  END {
    for (k in used) total += used[k]
    printf "%.2f %.2f %.2f %.2f", 100 * total / hz / secs, 100 * used["program"] / hz / secs,
      100 * used["renderers"] / hz / secs, 100 * used["others"] / hz / secs
  }' <(echo "$before") <(echo "$after"))
read -r cpu_total cpu_program cpu_renderers cpu_others <<<"$cpu"
pss=$(awk '{ s[$1] += $2; t += $2; u += $3 } END { printf "%.0f %.0f %.0f %.0f %.0f", t / 1024, s["program"] / 1024, s["renderers"] / 1024, s["others"] / 1024, u / 1024 }' <<<"$peak")
read -r pss_total pss_program pss_renderers pss_others uss_total <<<"$pss"
load=$(awk '{ print $1 "," $2 }' /proc/loadavg)

echo "process_load: positions=$count start_s=$linked_s minutes=$minutes playing=${now_playing:-0}" \
  "cpu_pct=$cpu_total (program=$cpu_program renderers=$cpu_renderers others=$cpu_others)" \
  "pss_mib=$pss_total (program=$pss_program renderers=$pss_renderers others=$pss_others) uss_mib=$uss_total" \
  "pss_alone_mib=$([ -n "$alone_kib" ] && echo $((alone_kib / 1024)) || echo unknown)" \
  "processes=$processes chores=$chores foreign=$foreign load=$load"

status=0
[ "${now_playing:-0}" = "$count" ] || { echo "process_load.sh: only ${now_playing:-0} of $count positions play at the end" >&2; status=1; }
awk -v c="$cpu_total" -v m="$max_cpu" 'BEGIN { exit !(c > m) }' &&
  { echo "process_load.sh: CPU $cpu_total % of a core is above $max_cpu %" >&2; status=1; }
awk -v p="$pss_total" -v m="$max_pss" 'BEGIN { exit !(p > m) }' &&
  { echo "process_load.sh: PSS $pss_total MiB is above $max_pss MiB" >&2; status=1; }
# The same limit for the tree alone: a figure that passes only because others share its pages is not met.
[ -n "$alone_kib" ] && awk -v p="$((alone_kib / 1024))" -v m="$max_pss" 'BEGIN { exit !(p > m) }' &&
  { echo "process_load.sh: PSS alone $((alone_kib / 1024)) MiB is above $max_pss MiB" >&2; status=1; }
# Keep the run's files when a figure failed; cleanup removes them otherwise.
exit "$status"
