#!/usr/bin/env bash
# A long unattended run with faults: the sandbox game and a headless Norrwisp playing the demo chores on
# every listed position, while faults strike at random (seeded) moments:
#   reload    a position's game page is reloaded (`reload N`)
#   sandbox   the sandbox game is killed and started again (same port and data) some seconds later
#   link      one link connection (movie to engine) is destroyed from outside with `ss -K`
#   reopen    a position is closed (`close N`) and opened again (`open N`)
# Each fault is checked to have taken effect: the position's robot gone after a reload and a new link
# connection made; the destroyed connection gone; the sandbox's port closed and then listening again;
# the position missing from `status` and then back. A fault that did not take effect fails the run.
#
# A position plays when `status` shows it linked, with its own robot and auto-play on, awaiting no reply
# for 120 s or more, and its log shows a chore started ("正在执行") in the last 5 minutes. Robots are
# counted twice, by the program (`robots`) and from outside (`ss`, the link port's established
# connections), and both must equal the positions. It waits until every position plays, runs the faults
# for M minutes, gives the positions time to come back, and prints as its last line
#   soak: minutes=M positions=P faults=F recovered=R lost=L robots=K robots_ss=J chores=1:31,2:29
#         silence_s=S rss_mib=X                                                    (one line)
# recovered: faults that took effect and after which every position started a chore and a check found
# all playing; lost: positions not playing at the end; robots, robots_ss: the two robot counts; chores:
# successful chore lines in each position's log; silence_s: the longest time any position went without
# starting a chore once all played; rss_mib: the program's resident memory. Exit status 0 only when
# lost=0, robots=robots_ss=P, recovered=F (and, with --start-at, the day turn checked out).
#
#   bash scripts/soak.sh --minutes M [--positions 1,2,3,4,5] [--seed S] [--faults F] [--settle SECONDS]
#                        [--kinds reload,sandbox,link,reopen] [--link-port N] [--sandbox-port N]
#                        [--start-at HH:MM] [--build-dir DIR] [--keep]
#
# --faults defaults to M+2 (at least 4); the first ones are one of each kind of --kinds (default all
# four), in a random order, the rest of random kinds. They fall in the first three quarters of the M
# minutes. --settle (default 300) bounds the wait for recovery after them. --link-port (default 10000)
# is the program's link port, --sandbox-port (default 0: a free one) the sandbox game's.
#
# --start-at HH:MM: both processes run in a fixed-offset time zone (the sandbox's --tz-for) in which the
# local time reads HH:MM at the start, and M minutes must carry the run past midnight. It then checks that
# every position's robot, playing on across midnight, did its per-day chores again after 00:00: the
# sign-in (asked, then done: the game's day is new), the "daily chores done" alert of the new day, the
# day's sign-in count in `stats N` back at 1, and each periodic chore that counts per day (levy,
# activity reward, quest rewards) whose period comes round after midnight within the run. Without
# --faults it strikes none, since a robot started again after midnight would prove nothing of the turn.
#
# The binaries come from --build-dir (default $NORRWISP_BUILD_DIR or build); nothing is built here. The
# working directory (settings, logs) is a fresh one under /tmp, removed at the end unless --keep or the
# run failed. It needs `ss` with -K (root and a kernel with INET_DIAG_DESTROY); on port 10000 run it
# under `flock /tmp/norrwisp-port10000.lock`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/sandbox.sh

minutes="" positions="1,2,3,4,5" seed="" faults="" settle=300 keep="" kinds_list="reload,sandbox,link,reopen"
link_port=10000 sandbox_port=0 start_at=""
build=${NORRWISP_BUILD_DIR:-build}
while (($#)); do
  case $1 in
    --minutes) minutes=${2:?}; shift 2 ;;
    --positions) positions=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --faults) faults=${2:?}; shift 2 ;;
    --settle) settle=${2:?}; shift 2 ;;
    --kinds) kinds_list=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    --sandbox-port) sandbox_port=${2:?}; shift 2 ;;
    --start-at) start_at=${2:?}; shift 2 ;;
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
for p in "$link_port" "$sandbox_port"; do
  if [[ ! $p =~ ^[0-9]+$ ]] || ((p > 65535)); then
    echo "soak.sh: --link-port and --sandbox-port take a port number" >&2
    exit 2
  fi
done
((link_port >= 1)) || { echo "soak.sh: --link-port takes a port from 1 to 65535" >&2; exit 2; }
if [ -n "$start_at" ]; then
  if [[ ! $start_at =~ ^([01][0-9]|2[0-3]):[0-5][0-9]$ ]]; then
    echo "soak.sh: --start-at takes HH:MM, such as 23:50" >&2
    exit 2
  fi
  start_minute=$((10#${start_at%:*} * 60 + 10#${start_at#*:}))
  # The chores must have run before midnight and come round after it: at least 2 minutes on each side.
  if ((start_minute + minutes < 24 * 60 + 2 || start_minute > 24 * 60 - 2)); then
    echo "soak.sh: --start-at $start_at with --minutes $minutes does not run 2 minutes on both sides of midnight" >&2
    exit 2
  fi
  faults=${faults:-0}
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
# `ss` counts the robots from outside and destroys link connections; without it nothing can be proven.
command -v ss >/dev/null || { echo "soak.sh: failed: ss (iproute2) is not installed" >&2; exit 1; }
RANDOM=$seed

say() { echo "soak: $*"; }
now() { date +%s; }

if [ -n "$start_at" ]; then
  # The program's clock is its process's local time and the sandbox's game clock its own: one zone for both.
  TZ=$("$sandbox_bin" --tz-for "$start_at")
  export TZ
  midnight=$(date -d 'tomorrow 00:00' +%s)
fi

. scripts/run-dir.sh
norr_prepare_run norrwisp-soak "$positions"

sandbox_pid="" program_pid="" status=1
cleanup() {
  norr_stop_run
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

start_sandbox "$build" "$work/sandbox" "$work/sandbox.log" "$sandbox_port"
port=${site##*:}
say "seed=$seed positions=$positions minutes=$minutes faults=$faults sandbox=$site link_port=$link_port work=$work"
[ -n "$start_at" ] && say "local time $(date '+%F %T') (TZ=$TZ), midnight in $((midnight - $(now)))s"

mkfifo "$work/control"
"$program_bin" --headless --control --workdir "$work" --entry-url "$site" --positions "$positions" --run \
  --link-port "$link_port" <"$work/control" >"$out" 2>"$work/program.err" &
program_pid=$!
exec 3>"$work/control"
send() { echo "$1" >&3; }

# ---- what the program and the machine say ----

status_text="" robots_text=""
# Asks for `robots` and `status`; robots_text and status_text hold the answers' lines. False when the
# program does not answer.
ask_status() {
  local from answer
  from=$(stat -c %s "$out")
  send robots
  send status
  for _ in $(seq 1 150); do
    answer=$(tail -c +$((from + 1)) "$out" | grep -a '^control: \(status\|robot\) ' || true)
    if [[ $answer == *"control: status positions="* ]]; then
      status_text=$(grep -a '^control: status ' <<<"$answer" || true)
      robots_text=$(grep -a '^control: robot ' <<<"$answer" || true)
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The link port's established connections, as the engine's side sees them: one per robot.
ss_robot_count() { ss -Htn state established "( sport = :$link_port )" | wc -l; }
# The program's robots among the last answer to `robots`.
program_robot_count() { grep -ac '^control: robot [1-5] yes$' <<<"$robots_text" || true; }
# The movies' ends of the link connections (their local ports), one a line.
link_client_ports() { ss -Htn state established "( dport = :$link_port )" | awk '{n = split($3, a, ":"); print a[n]}'; }

# The positions' log lines against the wall clock, one a line: "SECONDS_SINCE_EPOCH N TEXT". The
# program stamps its lines with its local time (H:M:S); a stamp is taken as the moment within 12 hours
# of now that reads so.
timed_log() {
  awk -v now="$(now)" -v sod="$(date +%H:%M:%S)" '
    function seconds(hms, f) { split(hms, f, ":"); return f[1] * 3600 + f[2] * 60 + f[3] }
    BEGIN { nsod = seconds(sod) }
    /^[0-9]+:[0-9]+:[0-9]+ 位置[1-5]: / {
      space = index($0, " ")
      d = nsod - seconds(substr($0, 1, space - 1))
      if (d < -43200) d += 86400; else if (d >= 43200) d -= 86400
      print now - d, substr($0, space + length("位置") + 1, 1), substr($0, space + length("位置") + 4)
    }' "$out"
}
# The log's chore lines. For each position:
#   pos N STARTS LAST_START SUCCESSES LONGEST_SILENCE        (silence counted from `from` until now)
# and for each time T of `after` (seconds since the epoch, blank-separated):
#   after I POSITIONS_WITH_A_START_LATER_THAN_T
scan_log() {
  local from=$1 after=${2:-}
  timed_log | awk -v now="$(now)" -v from="$from" -v after="$after" -v positions="$positions" '
    BEGIN { na = split(after, at, " "); np = split(positions, pl, ",") }
    {
      t = $1; p = $2; text = substr($0, length($1) + length($2) + 3)
      if (index(text, "正在执行: ") == 1) {
        starts[p]++
        if (t >= from) {
          gap = t - (last[p] > from ? last[p] : from)
          if (gap > silence[p]) silence[p] = gap
        }
        last[p] = t
        for (i = 1; i <= na; i++) if (t > at[i]) later[i, p] = 1
      } else if (text ~ /完毕|成功|已经签到|已经获取奖励|修行神殿开始/ && text !~ /设置成功|失败/ && index(text, "提醒: ") != 1) {
        successes[p]++
      }
    }
    END {
      for (k = 1; k <= np; k++) {
        p = pl[k]
        gap = now - (last[p] > from ? last[p] : from)
        if (gap > silence[p]) silence[p] = gap
        printf "pos %s %d %d %d %d\n", p, starts[p], last[p], successes[p], silence[p]
      }
      for (i = 1; i <= na; i++) {
        n = 0
        for (k = 1; k <= np; k++) if ((i, pl[k]) in later) n++
        printf "after %d %d\n", i, n
      }
    }'
}

# Positions of the last status that do not play (closed ones included); chore times from `scan`.
declare -A last_start=()
lost_count() {
  local n lost=0 line wait
  for n in "${position_list[@]}"; do
    line=$(grep -a "^control: status $n " <<<"$status_text" || true)
    if [[ $line =~ ^control:\ status\ $n\ linked=yes\ robot=$n\ run=yes\ await=(-|[0-9]+/([0-9]+)s)\  ]]; then
      wait=${BASH_REMATCH[2]:-0}
      (( wait < 120 && $(now) - ${last_start[$n]:-0} < 300 )) && continue
    fi
    lost=$((lost + 1))
  done
  echo "$lost"
}
# Reads the log into last_start, chores_of and silence_of, and after_count (positions that started a
# chore after each pending fault's end).
declare -A chores_of=() silence_of=() after_count=()
phase_start=$(now)
scan() {
  local kind a b c d e times="" i
  for i in "${pending[@]}"; do times+="${effect_at[$i]} "; done
  while read -r kind a b c d e; do
    case $kind in
      pos) last_start[$a]=$c; chores_of[$a]=$d; silence_of[$a]=$e ;;
      after) after_count[${pending[a - 1]}]=$b ;;
    esac
  done < <(scan_log "$phase_start" "$times")
}
healthy() {
  ask_status || return 1
  scan
  [ "$(lost_count)" -eq 0 ] && [ "$(program_robot_count)" -eq "$count" ] && [ "$(ss_robot_count)" -eq "$count" ]
}

# Faults that took effect and are not yet recovered: their index, and when each fault was over.
pending=() recovered=0 ineffective=0
declare -A effect_at=()
check() {
  local i left=()
  if healthy; then
    for i in "${pending[@]}"; do
      if (( ${after_count[$i]:-0} == count )); then recovered=$((recovered + 1)); else left+=("$i"); fi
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
# Checks until healthy with no fault pending, or `limit` seconds have passed; false when not by then.
wait_healthy() {
  local deadline=$(( $(now) + $1 ))
  while (( $(now) < deadline )); do
    kill -0 "$program_pid" 2>/dev/null || return 1
    check && ((${#pending[@]} == 0)) && return 0
    sleep 5
  done
  return 1
}
# True once `condition` (a command) holds, trying every 0.2 s for at most `seconds`.
within() {
  local seconds=$1
  shift
  for _ in $(seq 1 $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# ---- the faults ----
# Each sets `what` to what it did and `effect` to "yes" when it took effect (else why not). They run in
# this shell: $RANDOM is reseeded in every subshell, and the seed must decide everything.

what="" effect=""
listening() { [ -n "$(ss -Htln "( sport = :$port )")" ]; }
# True when a link connection has a port that `before_ports` does not hold.
before_ports=()
new_link_came() {
  local p before=" ${before_ports[*]} "
  for p in $(link_client_ports); do [[ $before == *" $p "* ]] || return 0; done
  return 1
}
robot_is() { ask_status && grep -aq "^control: robot $1 $2\$" <<<"$robots_text"; }
# Sets `effect`: "yes" when the fault's first step showed (FIRST not empty) and then COMMAND holds
# within SECONDS; otherwise why not.
#   judge FIRST WHY_NOT_FIRST SECONDS WHY_NOT_THEN COMMAND...
judge() {
  local first=$1 why_first=$2 seconds=$3 why_then=$4
  shift 4
  if [ -z "$first" ]; then
    effect=$why_first
  elif within "$seconds" "$@"; then
    effect=yes
  else
    effect=$why_then
  fi
}
status_lists() { ask_status && grep -aq "^control: status $1 " <<<"$status_text"; }
status_lacks() { ask_status && ! grep -aq "^control: status $1 " <<<"$status_text"; }
fault_reload() {
  local n=${position_list[RANDOM % count]} gone=yes
  mapfile -t before_ports < <(link_client_ports)
  robot_is "$n" yes && gone=""
  send "reload $n"
  what="reload $n"
  # The reloaded page takes its movie, and so the engine's robot, with it; the new movie links anew.
  [ -n "$gone" ] || ! within 30 robot_is "$n" no || gone=yes
  judge "$gone" "the engine still had robot $n 30s after the reload" \
    90 "no new link connection within 90s of the reload" new_link_came
}
fault_sandbox() {
  local down=$((5 + RANDOM % 16)) attempt closed=""
  kill -KILL "$sandbox_pid" 2>/dev/null || true
  wait "$sandbox_pid" 2>/dev/null || true
  within 10 eval '! listening' && closed=yes
  sleep "$down"
  for attempt in 1 2 3 4 5; do
    start_sandbox "$build" "$work/sandbox" "$work/sandbox.log.$attempt" "$port" 2>/dev/null && break
    sleep 2
  done
  what="sandbox killed, started again after ${down}s"
  judge "$closed" "port $port still listening after the kill" 10 "port $port not listening again" listening
}
link_gone() { [ -z "$(ss -Htn state established "( sport = :$1 or dport = :$1 )")" ]; }
fault_link() {
  local sockets lport pick=$RANDOM killed
  mapfile -t sockets < <(link_client_ports)
  if [ "${#sockets[@]}" -eq 0 ]; then
    what="link: no link connection to kill"
    effect="no link connection"
    return
  fi
  lport=${sockets[pick % ${#sockets[@]}]}
  killed=$(ss -K -Htn state established "( dport = :$link_port and sport = :$lport )" 2>"$work/ss.err" || true)
  what="link connection from 127.0.0.1:$lport destroyed (ss -K)"
  judge "$killed" "ss -K destroyed nothing (it needs CAP_NET_ADMIN and INET_DIAG_DESTROY) $(head -c 200 "$work/ss.err")" \
    10 "the connection from 127.0.0.1:$lport is still established after ss -K" link_gone "$lport"
}
fault_reopen() {
  local n=${position_list[RANDOM % count]} pause=$((2 + RANDOM % 7)) closed=""
  send "close $n"
  within 15 status_lacks "$n" && closed=yes
  sleep "$pause"
  send "open $n"
  what="position $n closed and opened again after ${pause}s"
  judge "$closed" "position $n still in status after close" 15 "position $n not in status after open" status_lists "$n"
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
if ((${#offsets[@]})); then mapfile -t offsets < <(printf '%s\n' "${offsets[@]}" | sort -n); fi

# ---- the run ----

started=$(now)
phase_start=$started
if wait_healthy 300; then
  say "all $count positions play after $(( $(now) - started ))s"
else
  say "not every position plays after $(( $(now) - started ))s; the faults strike all the same"
fi
phase_start=$(now)
for i in "${!plan[@]}"; do
  check_until $((phase_start + offsets[i])) || break
  struck=$(now)
  "fault_${plan[i]}"
  if [ "$effect" = yes ]; then
    effect_at[$i]=$(now)
    pending+=("$i")
    say "fault $((i + 1)) at +$(( struck - phase_start ))s: $what (took effect)"
  else
    ineffective=$((ineffective + 1))
    say "fault $((i + 1)) at +$(( struck - phase_start ))s: $what; did not take effect: $effect"
  fi
done
check_until $((phase_start + phase)) || true
if ((${#plan[@]})); then
  say "faults over; waiting up to ${settle}s for every position to play"
  wait_healthy "$settle" || true
fi

ask_status || { status_text="" robots_text=""; }
scan
lost=$(lost_count)
robots=$(program_robot_count)
robots_ss=$(ss_robot_count)
chores="" silence=0
for n in "${position_list[@]}"; do
  chores+="${chores:+,}$n:${chores_of[$n]:-0}"
  (( ${silence_of[$n]:-0} > silence )) && silence=${silence_of[$n]}
done
rss_kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status" 2>/dev/null || echo 0)
while IFS= read -r line; do [ -n "$line" ] && say "${line#control: }"; done <<<"$status_text"
say "watchdog lines: $(grep -ac '看门狗: 重新载入游戏页面' "$out" || true) reloads"
for i in "${pending[@]}"; do
  say "fault $((i + 1)) not recovered: ${after_count[$i]:-0} of $count positions started a chore after it"
done

# ---- the day turn ----
day_ok=yes
if [ -n "$start_at" ]; then
  from=$(stat -c %s "$out")
  for n in "${position_list[@]}"; do send "stats $n"; done
  for _ in $(seq 1 100); do
    [ "$(tail -c +$((from + 1)) "$out" | grep -ac '^control: stats [1-5] total ')" -ge "$count" ] && break
    sleep 0.1
  done
  stats_text=$(tail -c +$((from + 1)) "$out" | grep -a '^control: stats ' || true)
  end=$(now)
  # Per position and per chore: the last start before midnight and the first after it (0: none).
  day_scan=$(timed_log | awk -v midnight="$midnight" '
    {
      t = $1; p = $2; text = substr($0, length($1) + length($2) + 3)
      key = text
      if (index(text, "正在执行: ") == 1) key = substr(text, length("正在执行: ") + 1)
      else if (index(text, "提醒: 今日日常已全部完成") == 1) key = "dailies-done"
      else if (text == "开始挂机") key = "start"
      if (t < midnight) before[p, key] = t
      else if (!((p, key) in after)) after[p, key] = t
    }
    END {
      for (k in before) { split(k, f, SUBSEP); printf "before %s %d %s\n", f[1], before[k], f[2] }
      for (k in after) { split(k, f, SUBSEP); printf "after %s %d %s\n", f[1], after[k], f[2] }
    }')
  # day_time WHEN N CHORE: the time of that line (0 for none).
  day_time() { awk -v w="$1 $2" -v c="$3" '$1 " " $2 == w && substr($0, index($0, $3) + length($3) + 1) == c { print $3; f = 1 } END { if (!f) print 0 }' <<<"$day_scan"; }
  # The periodic chores the game counts per day: the chore's name and its period in seconds.
  periodic=("内政征收 3000" "奖励获取询问 2100" "任务奖励查询 3000")
  for n in "${position_list[@]}"; do
    problems=() shown=()
    (( $(day_time before "$n" "签到任务询问") )) || problems+=("no sign-in before midnight")
    for chore in 签到任务询问 执行签到任务 dailies-done; do
      t=$(day_time after "$n" "$chore")
      if (( t )); then shown+=("$chore +$((t - midnight))s"); else problems+=("no $chore after midnight"); fi
    done
    (( $(day_time after "$n" start) )) && problems+=("its robot started again after midnight")
    grep -aq "^control: stats $n chore 签到 success=1 " <<<"$stats_text" ||
      problems+=("stats: $(grep -a "^control: stats $n chore 签到 " <<<"$stats_text" | sed 's/^control: stats [1-5] chore //' || echo 'no 签到 today')")
    for entry in "${periodic[@]}"; do
      chore=${entry% *} period=${entry#* }
      last=$(day_time before "$n" "$chore") first=$(day_time after "$n" "$chore")
      if (( first )); then
        shown+=("$chore +$((first - midnight))s")
      elif (( last == 0 )); then
        problems+=("no $chore before midnight")
      elif (( last + period + 60 <= end )); then
        problems+=("no $chore after midnight, due at +$((last + period - midnight))s")
      else
        shown+=("$chore not due (next at +$((last + period - midnight))s, after the end)")
      fi
    done
    if ((${#problems[@]})); then
      day_ok=no
      say "day turn: position $n FAILED: $(IFS=';'; echo "${problems[*]}")"
    else
      say "day turn: position $n ok: $(IFS=','; echo "${shown[*]}")"
    fi
  done
  say "day turn: $(grep -a '^control: stats [1-5] \(chore 签到\|total\) ' <<<"$stats_text" | sed 's/^control: //' | tr '\n' ';')"
fi

(( lost == 0 && robots == count && robots_ss == count && recovered == ${#plan[@]} )) && [ "$day_ok" = yes ] && status=0
[ "$status" -ne 0 ] || [ -n "$keep" ] && say "the run's files are in $work"
reported=yes
day_field=""
[ -n "$start_at" ] && day_field=" day_turn=$day_ok"
echo "soak: minutes=$minutes positions=$count faults=${#plan[@]} recovered=$recovered lost=$lost robots=$robots robots_ss=$robots_ss chores=$chores silence_s=$silence$day_field rss_mib=$((rss_kib / 1024))"
exit "$status"
