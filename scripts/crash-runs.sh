#!/usr/bin/env bash
# Real crashes at random moments, for the record in docs/reliability.md: K rounds (seeded) of a headless
# Norrwisp playing positions 1 and 2 on the sandbox game with the demo settings and its history on,
# each ended by a real SIGKILL once it plays, at one of two kinds of moment (half the rounds each, in a
# seeded order):
#   save     after a settings save began (`settings 1`, `tab 基本/背包`, `click 保存`; the moment is the
#            settings file's temporary appearing, seen by inotify): half of them 0-0.6 ms after it, while
#            the file is written, synced and renamed (0.3-1 ms here), the others 0-250 ms after it;
#   history  0-1000 µs after the history's Nth write to history.db-wal (N from 1 to 3), while a batch
#            of lines is being written.
# The kill comes from a watcher that sees the file events itself (inotify), so its timing is that of
# the events, not of a polling loop. The Chromium processes the program started (its process group
# and its descendants, listed before the kill) are then killed too, and must all be gone.
# After each kill, on the files as the kill left them:
#   - history.db (a copy with its -wal, so the program's own recovery is left to its next start) passes
#     `PRAGMA integrity_check`, and no history.db.corrupt-* (a file set aside) appears, then or at the
#     next start;
#   - `data` is byte for byte the settings a save writes (checked first: a save of the same values
#     writes the same bytes), mode 0600, and no data.bad-* (a file kept as unreadable) appears;
#   - norrwisp.ini is byte for byte as written;
#   - temporaries (*.tmp-*, the ini's .norrwisp.ini-* scratch folders) are listed, and those the next
#     start does not remove are counted;
#   - the next start plays: both positions log "正在执行" within the bound (3 times the clean first
#     start's time plus 10 s, unless --play-bound), measured from the start.
# The last line:
#   crash-runs: rounds=K seed=S save_kills=A saved_before_kill=B within_250ms_of_save=C during_save=D
#     history_kills=E within_2ms_of_wal_write=F integrity_failures=G set_aside=H data_damaged=I
#     ini_changed=J temporaries_left=L children_left=M not_playing_again=N play_again_s=MIN/MEDIAN/MAX
#     bound_s=X                                                                       (one line)
# Exit status 0 only when every count from integrity_failures on is 0 and every fault was made.
#
#   bash scripts/crash-runs.sh [--rounds 20] [--seed S] [--link-port 10971] [--sandbox-port 0]
#                              [--play-bound SECONDS] [--build-dir DIR] [--keep]
#
# Loopback only; every wait is bounded, so the run stops by itself (a round takes some 10-20 s). Needs
# sqlite3 and python3; nothing is built here. The run's folder is removed at the end unless --keep or
# the run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

rounds=20 seed="" link_port=10971 sandbox_port=0 play_bound="" keep=""
build=${NORRWISP_BUILD_DIR:-build}
while (($#)); do
  case $1 in
    --rounds) rounds=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --link-port) link_port=${2:?}; shift 2 ;;
    --sandbox-port) sandbox_port=${2:?}; shift 2 ;;
    --play-bound) play_bound=${2:?}; shift 2 ;;
    --build-dir) build=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "crash-runs.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $rounds =~ ^[0-9]+$ ]] && ((rounds >= 1 && rounds <= 500)) || { echo "crash-runs.sh: --rounds takes 1 to 500" >&2; exit 2; }
[[ -z $play_bound || $play_bound =~ ^[0-9]+$ ]] || { echo "crash-runs.sh: --play-bound takes whole seconds" >&2; exit 2; }
build=$(realpath -m "$build")
for bin in "$build/gui/Norrwisp" "$build/sandbox/norrwisp-sandbox"; do
  [ -x "$bin" ] || { echo "crash-runs.sh: $bin is not built (cmake --build $build --target Norrwisp norrwisp-sandbox)" >&2; exit 2; }
done
for tool in sqlite3 python3 setsid; do
  command -v "$tool" >/dev/null || { echo "crash-runs.sh: needs $tool" >&2; exit 2; }
done
seed=${seed:-$(( ($(date +%s) ^ $$) % 100000 ))}
RANDOM=$seed

run=$(mktemp -d /tmp/norrwisp-crash-runs.XXXXXX)
work=$run/work
mkdir -m 700 "$work" "$run/runtime" "$run/check"
export XDG_RUNTIME_DIR=$run/runtime QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
bash scripts/write-demo-settings.sh "$work/data" 1,2
(umask 077 && printf '[history]\nenabled=true\n' >"$work/norrwisp.ini")
ini_sum=$(sha256sum <"$work/norrwisp.ini")

say() { echo "crash-runs: $*"; }
now_ms() { date +%s%3N; }
sum_of() { sha256sum <"$1" | cut -c1-16; }

# The watcher: sees the working folder's file events and kills PID at the moment its mode asks for.
#   save DELAY_US: DELAY_US after a "data.tmp-*" is created;
#   history DELAY_US N: DELAY_US after the Nth modification of history.db-wal;
# either kills anyway after TIMEOUT seconds without its event (and says trigger=none). Prints "ready"
# once it watches, then one line about the kill.
watcher_py='
import ctypes, os, select, signal, struct, sys, time
mode, folder, pid, delay_us, nth, timeout_s = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
IN_MODIFY, IN_MOVED_TO, IN_CREATE, IN_NONBLOCK = 0x2, 0x80, 0x100, 0o4000
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(IN_NONBLOCK)
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_MODIFY | IN_MOVED_TO | IN_CREATE) < 0:
    print("watch failed", flush=True); sys.exit(1)
print("ready", flush=True)
def events(timeout):
    ready, _, _ = select.select([fd], [], [], max(0.0, timeout))
    if not ready: return []
    try: data = os.read(fd, 65536)
    except BlockingIOError: return []
    at, found, i = time.monotonic(), [], 0
    while i < len(data):
        _, mask, _, size = struct.unpack_from("iIII", data, i)
        found.append((at, mask, data[i + 16:i + 16 + size].rstrip(b"\0").decode(errors="replace")))
        i += 16 + size
    return found
start = time.monotonic()
trigger = renamed = last_wal = None
writes = 0
def look(timeout):
    global trigger, renamed, last_wal, writes
    for at, mask, name in events(timeout):
        if mask & IN_CREATE and name.startswith("data.tmp-") and mode == "save" and trigger is None: trigger = at
        if mask & IN_MOVED_TO and name == "data" and trigger is not None: renamed = at
        if mask & IN_MODIFY and name == "history.db-wal":
            writes, last_wal = writes + 1, at
            if mode == "history" and writes >= nth and trigger is None: trigger = at
while trigger is None and time.monotonic() - start < timeout_s:
    look(timeout_s - (time.monotonic() - start))
kill_at = (trigger if trigger is not None else time.monotonic()) + delay_us / 1e6
while time.monotonic() < kill_at:
    look(kill_at - time.monotonic())
os.kill(pid, signal.SIGKILL)
killed = time.monotonic()
if trigger is None:
    print("trigger=none", flush=True)
elif mode == "save":
    print("trigger=save start_to_kill_us=%d renamed_before_kill=%s rename_to_kill_us=%s" % ((killed - trigger) * 1e6,
          "yes" if renamed else "no", "%d" % ((killed - renamed) * 1e6) if renamed else "-"), flush=True)
else:
    print("trigger=history wal_writes=%d last_wal_write_to_kill_us=%d" % (writes, (killed - last_wal) * 1e6), flush=True)
'

sandbox_pid="" program_pid="" watcher_pid="" status=1
. scripts/run-dir.sh
cleanup() {
  [ -n "$watcher_pid" ] && kill -TERM "$watcher_pid" 2>/dev/null || true
  norr_stop_run
  # Whatever of the program's processes outlived it (its process group is its own).
  [ -n "$program_pid" ] && kill -KILL -- "-$program_pid" 2>/dev/null || true
  if [ "$status" -eq 0 ] && [ -z "$keep" ]; then rm -rf "$run"; else echo "crash-runs.sh: the run's files are in $run" >&2; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_sandbox "$build" "$run/sandbox" "$run/sandbox.log" "$sandbox_port"
say "seed=$seed rounds=$rounds sandbox=$site link_port=$link_port run=$run"

starts=0 out="" err="" started_ms=0
# Starts the program in a process group (and session) of its own: its log in $out, control on fd 3.
start_program() {
  starts=$((starts + 1))
  out=$run/start-$starts.out err=$run/start-$starts.err
  rm -f "$run/control"
  mkfifo "$run/control"
  started_ms=$(now_ms)
  setsid "$build/gui/Norrwisp" --headless --control --workdir "$work" --entry-url "$site" \
    --link-port "$link_port" --positions 1,2 --run <"$run/control" >"$out" 2>"$err" &
  program_pid=$!
  # Reaped without a "Killed" notice of the shell's; its end is seen with kill -0.
  disown "$program_pid"
  exec 3>"$run/control"
}
# Waits until both positions logged "正在执行" since the start; prints the time it took in ms, or
# fails after LIMIT seconds or when the program ends.
await_play() {
  local limit=$1 until=$(($(now_ms) + $1 * 1000))
  while (($(now_ms) < until)); do
    if grep -aq '位置1: 正在执行' "$out" && grep -aq '位置2: 正在执行' "$out"; then
      echo $(($(now_ms) - started_ms))
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
# Sends a line command and waits (10 s at most) for its answer line.
command_answer() {
  local from
  from=$(stat -c %s "$out")
  echo "$1" >&3
  for _ in $(seq 1 200); do
    tail -c +$((from + 1)) "$out" | grep -aqx "control: $2" && return 0
    sleep 0.05
  done
  say "no answer '$2' to '$1'"
  return 1
}
# The program's processes: its process group and every descendant, one pid a line.
program_processes() {
  ps -e -o pid=,ppid=,pgid= | awk -v root="$program_pid" '
    { parent[$1] = $2; group[$1] = $3 }
    END {
      for (p in parent) {
        q = p
        for (hops = 0; hops < 64 && q != "" && q != root && q > 1; hops++) q = parent[q]
        if (q == root || group[p] == root) print p
      }
    }'
}
# Opens the settings window of position 1 and presses "保存": the save of the values it shows.
press_save() {
  command_answer "settings 1" "settings 1" && command_answer "tab 基本/背包" "tab 基本/背包" &&
    command_answer "click 保存" "clicked 保存"
}
# Whether process P has ended (waited for up to 5 s; a zombie no parent has reaped yet counts as ended).
gone() {
  local state
  for _ in $(seq 1 50); do
    state=$(sed -n 's/^[0-9]* (.*) \([A-Z]\) .*/\1/p' "/proc/$1/stat" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.1
  done
  return 1
}
temporaries() {
  (cd "$work" && find . -maxdepth 1 \( -name '*.tmp-*' -o -name '.norrwisp.ini-*' \) -printf '%f\n' | sort)
}

# ---- the clean first start, and what a save writes ----
start_program
first_ms=$(await_play 180) || { say "the first start did not play within 180 s"; exit 1; }
demo_size=$(stat -c %s "$work/data")
bound_s=${play_bound:-$(( (3 * first_ms + 999) / 1000 + 10 ))}
demo_sum=$(sum_of "$work/data")
saved_sums=()
for i in 1 2; do
  inode=$(stat -c %i "$work/data")
  press_save || exit 1
  for _ in $(seq 1 100); do [ "$(stat -c %i "$work/data")" != "$inode" ] && break; sleep 0.05; done
  [ "$(stat -c %i "$work/data")" != "$inode" ] || { say "a save did not replace data"; exit 1; }
  saved_sums+=("$(sum_of "$work/data")")
done
say "first start played in ${first_ms} ms; bound for the starts after a kill: ${bound_s} s"
say "data: demo settings $demo_size bytes sha256 $demo_sum; first save ${saved_sums[0]}; second save ${saved_sums[1]}"
if [ "${saved_sums[0]}" != "${saved_sums[1]}" ]; then
  say "two saves of the same values wrote different bytes: no byte-for-byte check is possible"
  exit 1
fi
data_sum=${saved_sums[1]}
[ "$demo_sum" = "$data_sum" ] || say "the program's save differs from the demo file's bytes; the save's bytes are checked from here on"

# The kinds, half each, in a seeded order.
kinds=()
for ((r = 0; r < rounds; r++)); do kinds+=("$( ((r % 2)) && echo history || echo save)"); done
for ((r = rounds - 1; r > 0; r--)); do
  j=$((RANDOM % (r + 1))); t=${kinds[r]}; kinds[r]=${kinds[j]}; kinds[j]=$t
done

save_kills=0 saved_before=0 within_save=0 during_save=0 history_kills=0 within_wal=0
integrity_failures=0 set_aside=0 data_damaged=0 ini_changed=0 temporaries_left=0 children_left=0
not_playing=0 faults_missed=0
play_times=()
for ((round = 1; round <= rounds; round++)); do
  kind=${kinds[round - 1]}
  sleep "$((RANDOM % 5 + 1)).$((RANDOM % 10))"
  kill -0 "$program_pid" 2>/dev/null || { say "round $round: the program ended before its kill"; exit 1; }
  inode=$(stat -c %i "$work/data")
  if [ "$kind" = save ]; then
    # Half of them within the save's first 0.6 ms (from its temporary to its rename, the write and sync
    # take 0.3 to 1 ms here), the others anywhere in 0-250 ms.
    if ((RANDOM % 2)); then delay_us=$((RANDOM % 601)); else delay_us=$(( (RANDOM * 32768 + RANDOM) % 250001 )); fi
    nth=1 timeout=10
  else
    delay_us=$((RANDOM % 1001)) nth=$((RANDOM % 3 + 1)) timeout=60
  fi
  said=$run/watcher-$round.txt
  python3 -c "$watcher_py" "$kind" "$work" "$program_pid" "$delay_us" "$nth" "$timeout" >"$said" 2>&1 &
  watcher_pid=$!
  for _ in $(seq 1 100); do grep -qx ready "$said" && break; sleep 0.1; done
  grep -qx ready "$said" || { say "round $round: the watcher did not start ($(head -c 300 "$said"))"; exit 1; }
  processes=$(program_processes)
  [ "$kind" = save ] && { press_save || true; }
  for _ in $(seq 1 $(((timeout + 10) * 10))); do kill -0 "$watcher_pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$watcher_pid" 2>/dev/null || true
  wait "$watcher_pid" 2>/dev/null || true
  watcher_pid=""
  report=$(sed -n 2p "$said")
  [ -n "$report" ] || report="trigger=none (no report)"
  for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  # Chromium's processes, parted from the killed program: listed before the kill, and its group.
  processes=$(printf '%s\n%s\n' "$processes" "$(program_processes)" | sort -u | grep -v "^$program_pid\$" || true)
  children=$(wc -w <<<"$processes")
  for p in $processes; do kill -KILL "$p" 2>/dev/null || true; done
  kill -KILL -- "-$program_pid" 2>/dev/null || true
  left=0
  for p in $processes; do gone "$p" || left=$((left + 1)); done
  children_left=$((children_left + left))

  # What the kill left.
  problems=""
  case $report in
    trigger=none*) faults_missed=$((faults_missed + 1)); problems+=" fault-not-made" ;;
  esac
  replaced=no
  [ "$(stat -c %i "$work/data")" != "$inode" ] && replaced=yes
  if [ "$kind" = save ]; then
    save_kills=$((save_kills + 1))
    if [[ $report == *renamed_before_kill=yes* ]]; then
      saved_before=$((saved_before + 1))
      us=${report##*rename_to_kill_us=}
      ((us <= 250000)) && within_save=$((within_save + 1))
    elif [[ $report == trigger=save* ]]; then
      during_save=$((during_save + 1))
    fi
  else
    history_kills=$((history_kills + 1))
    if [[ $report == trigger=history* ]]; then
      us=${report##*last_wal_write_to_kill_us=}
      ((us <= 2000)) && within_wal=$((within_wal + 1))
    fi
  fi
  rm -f "$run/check/"*
  cp "$work/history.db" "$run/check/"
  [ -e "$work/history.db-wal" ] && cp "$work/history.db-wal" "$run/check/"
  integrity=$(sqlite3 "$run/check/history.db" 'PRAGMA integrity_check' 2>&1 | tr '\n' ' ' | sed 's/ $//')
  rows=$(sqlite3 "$run/check/history.db" 'SELECT count(*) FROM log_lines' 2>&1 || true)
  [ "$integrity" = ok ] || { integrity_failures=$((integrity_failures + 1)); problems+=" integrity($integrity)"; }
  ls "$work" | grep -q '^history\.db\.corrupt-' && { set_aside=$((set_aside + 1)); problems+=" set-aside"; }
  data_now=$(sum_of "$work/data") mode=$(stat -c %a "$work/data") size=$(stat -c %s "$work/data")
  if [ "$data_now" != "$data_sum" ] || [ "$mode" != 600 ] || ls "$work" | grep -q '^data\.bad-'; then
    data_damaged=$((data_damaged + 1)); problems+=" data(size=$size mode=$mode sha256=$data_now)"
  fi
  [ "$(sha256sum <"$work/norrwisp.ini")" = "$ini_sum" ] || { ini_changed=$((ini_changed + 1)); problems+=" ini-changed"; }
  left_after_kill=$(temporaries | tr '\n' ' ')
  (cd "$work" && find . -maxdepth 1 -name '*.tmp-*' -printf '%f %s bytes\n') >"$run/temporaries-$round.txt"
  say "round $round: $kind kill (${report}); data replaced=$replaced; history rows=$rows integrity=$integrity; chromium processes killed after=$children left=$left${left_after_kill:+; temporaries: $left_after_kill}"

  # The next start must play, and clean up after the crash.
  start_program
  ms=""
  if ms=$(await_play "$bound_s"); then
    play_times+=("$ms")
  else
    not_playing=$((not_playing + 1)); problems+=" not-playing-within-${bound_s}s"
    await_play 120 >/dev/null || { say "round $round: the start after the kill did not play in 120 s more"; problems+=" never-played"; }
  fi
  grep -a 'corrupt\|set aside\|^Norrwisp: removed ' "$err" | head -3 | sed "s/^/crash-runs: round $round: start: /" || true
  ls "$work" | grep -q '^history\.db\.corrupt-' && [[ $problems != *set-aside* ]] && { set_aside=$((set_aside + 1)); problems+=" set-aside-at-start"; }
  still=""
  for t in $left_after_kill; do [ -e "$work/$t" ] && still+=" $t"; done
  if [ -n "$still" ]; then
    temporaries_left=$((temporaries_left + $(wc -w <<<"$still"))); problems+=" temporaries-not-removed($still )"
    # Counted once: the next rounds look at what they leave themselves.
    for t in $still; do rm -rf "${work:?}/$t"; done
  fi
  say "round $round: next start played in ${ms:-never} ms${problems:+; PROBLEMS:$problems}"
done

# The last start ends cleanly; the history it leaves must be whole too.
norr_stop_run
program_pid=""
final=$(sqlite3 "$work/history.db" 'PRAGMA integrity_check' 2>&1 | tr '\n' ' ' | sed 's/ $//')
[ "$final" = ok ] || { integrity_failures=$((integrity_failures + 1)); say "after the clean stop: integrity $final"; }
say "after the clean stop: history rows=$(sqlite3 "$work/history.db" 'SELECT count(*) FROM log_lines') integrity=$final; folder: $(ls -A "$work" | tr '\n' ' ')"

sorted=($(printf '%s\n' "${play_times[@]}" | sort -n))
n=${#sorted[@]}
seconds() { awk -v ms="$1" 'BEGIN { printf "%.1f", ms / 1000 }'; }
if ((n)); then
  times="$(seconds "${sorted[0]}")/$(seconds "${sorted[n / 2]}")/$(seconds "${sorted[n - 1]}")"
else
  times="-/-/-"
fi
echo "crash-runs: rounds=$rounds seed=$seed save_kills=$save_kills saved_before_kill=$saved_before" \
  "within_250ms_of_save=$within_save during_save=$during_save history_kills=$history_kills" \
  "within_2ms_of_wal_write=$within_wal integrity_failures=$integrity_failures set_aside=$set_aside" \
  "data_damaged=$data_damaged ini_changed=$ini_changed temporaries_left=$temporaries_left" \
  "children_left=$children_left not_playing_again=$not_playing play_again_s=$times bound_s=$bound_s"
((integrity_failures + set_aside + data_damaged + ini_changed + temporaries_left + children_left + not_playing + faults_missed == 0)) &&
  status=0
exit "$status"
