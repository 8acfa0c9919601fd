#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan; build dir build-fuzz or $NORRWISP_FUZZ_BUILD_DIR) and
# runs them, each from its corpus kept between runs and its committed seeds; then the movie's property
# targets (agent/scripts/fuzz.sh, named js_<t> here: js_frames, js_xml, js_commands, js_login,
# js_flashvars).
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]          every target (or those named) for SECONDS each (60)
#   bash fuzz/run.sh --minutes M [TARGET...]        a campaign: M minutes in all, split evenly over the
#                                                   libFuzzer and the movie's targets
#   bash fuzz/run.sh --fresh [SECONDS] [TARGET...]  from the committed seeds alone: the kept corpus is
#                                                   neither read nor added to (what the baseline is of)
#
# The movie's targets are property runs (fast-check) without coverage or corpus, and the rate asked of
# a target (2,000 executions a second, 50,000 for the frame reader) is for the libFuzzer targets: the
# movie's command and login properties drive a real movie under fake time, at a few hundred a second
# at most.
#
# The targets are those fuzz/CMakeLists.txt registers (norrwisp_fuzz_target), as the configured build
# lists them in <build>/fuzz/targets.txt. A target's corpus lives outside the repository, in
# $NORRWISP_FUZZ_CORPUS/<target> (default ${XDG_CACHE_HOME:-~/.cache}/norrwisp-fuzz/<target>): each run
# starts from it and the committed seeds fuzz/corpus/<target>/, and afterwards merges into it the new
# inputs that add coverage (libFuzzer -merge=1), so campaigns add up. The committed corpus is never
# written.
#
# Inputs are at most 4096 bytes for the robot target (-max_len; libFuzzer's own default without a
# corpus): a body nested a thousand deep still fits four times over, but an input does not carry seven
# of them, each parsed by jsoncpp to its depth limit (most of those inputs' time). The command target
# has no such limit: its longer inputs reach features the limited one misses.
#
# A target that reads JSON, the settings vocabulary or addresses gets a dictionary of their tokens
# (-dict, from fuzz/dict/, which fuzz/make_seeds.py and fuzz/make_program_seeds.py write).
#
# Coverage against the committed baseline fuzz/coverage-baseline.txt ("<target> <cov> <ft>": what a
# --fresh run of its "# seconds" reaches, lowered by its stated margin): a run of at least that length
# prints a line per target that has one, "fuzz_<t> coverage C/F baseline c/f ok" or "... BELOW", and a
# target below it in cov or in ft fails the script. A shorter run prints the line without judging.
# NORRWISP_FUZZ_BASELINE names another baseline file.
#
# Prints per target the executions, executions per second of wall time and per second of the target's
# CPU time, coverage (libFuzzer's cov: edges, ft: features), crashes and the kept corpus's size (with
# the inputs this run added). A crash (or leak, time-out, out-of-memory) stops that target, leaves its input
# in <build>/artifacts/ and fails the script; the other targets still run. What to do with it: README,
# "Fuzzing".
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=""
seconds=60
fresh_only=0
if [ "${1:-}" = "--fresh" ]; then
  fresh_only=1
  shift
fi
if [ "${1:-}" = "--minutes" ]; then
  minutes=${2:?--minutes needs a number}
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
requested=()
js_requested=()
for t in "$@"; do
  case $t in
    js_*) js_requested+=("${t#js_}") ;;
    *) requested+=("$t") ;;
  esac
done
dir=${NORRWISP_FUZZ_BUILD_DIR:-build-fuzz}
corpora=${NORRWISP_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/norrwisp-fuzz}
if [ $fresh_only -eq 1 ]; then
  corpora=$(mktemp -d "${TMPDIR:-/tmp}/norrwisp-fuzz-fresh.XXXXXX")
  trap 'rm -rf "$corpora"' EXIT
fi
baseline=${NORRWISP_FUZZ_BASELINE:-fuzz/coverage-baseline.txt}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNORRWISP_FUZZ=ON -DNORRWISP_GUI=OFF "${launcher[@]}" >/dev/null
# Ends the script unless the target $1 is one of the others.
require_known() {
  local t=$1
  shift
  printf '%s\n' "$@" | grep -qx "$t" && return
  echo "no fuzz target '$t'; the targets are: $*" >&2
  exit 2
}
mapfile -t known < <(grep -v '^$' "$dir/fuzz/targets.txt")
mapfile -t js_known < <(cd agent/tests/fuzz && ls ./*.test.js | sed 's|^\./||; s|\.test\.js$||')
if [ $# -eq 0 ]; then
  targets=("${known[@]}")
  js_targets=("${js_known[@]}")
elif [ ${#requested[@]} -eq 0 ]; then
  targets=()
else
  targets=()
  for t in "${requested[@]}"; do
    require_known "$t" "${known[@]}"
    targets+=("$t")
  done
fi
if [ $# -gt 0 ]; then
  js_targets=()
  for t in "${js_requested[@]}"; do
    require_known "js_$t" "${js_known[@]/#/js_}"
    js_targets+=("$t")
  done
fi
count=$(( ${#targets[@]} + ${#js_targets[@]} ))
[ -n "$minutes" ] && seconds=$(( minutes * 60 / count ))
[ "$seconds" -ge 1 ] || seconds=1
[ ${#targets[@]} -eq 0 ] || cmake --build "$dir" -j2 --target "${targets[@]/#/fuzz_}"
declare -A options=([robot]=-max_len=4096)
declare -A dicts=([robot]=link_json [on_command]=link_json [json_parse]=link_json
  [task_set]=settings [settings_data]=settings [swap_rewriting]=swap)

mkdir -p "$dir/artifacts" "$dir/logs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A smaller quarantine than ASan's 256 MiB: freed memory is reused while it is still in the cache, which
# makes the small targets a third faster; a use after free within the last 16 MiB freed is still caught.
export ASAN_OPTIONS=detect_leaks=1:malloc_context_size=10:quarantine_size_mb=16
if [ $fresh_only -eq 1 ]; then
  echo "== $count targets, ${seconds}s each; from the committed seeds only"
else
  echo "== $count targets, ${seconds}s each; corpora in $corpora"
fi
baseline_seconds=$( (sed -n 's/^# seconds \([0-9]*\).*/\1/p' "$baseline" 2>/dev/null || true) | head -1)
# Prints the comparison of target $1's coverage $2 ("cov/ft") with its baseline, if it has one; sets
# status when the run is long enough to judge and the coverage is below it in cov or in ft.
compare_baseline() {
  local t=$1 reached=$2 base verdict
  base=$(awk -v t="$t" '$1 == t { print $2 "/" $3 }' "$baseline" 2>/dev/null || true)
  [ -n "$base" ] || return 0
  if [ -z "$baseline_seconds" ] || [ "$seconds" -lt "$baseline_seconds" ]; then
    verdict="not judged (a baseline is for runs of ${baseline_seconds:-?}s)"
  elif awk -v r="$reached" -v b="$base" 'BEGIN { split(r, x, "/"); split(b, y, "/"); exit !(x[1] + 0 >= y[1] && x[2] + 0 >= y[2]) }'; then
    verdict=ok
  else
    verdict=BELOW
    status=1
  fi
  coverage_lines+=("$(printf '%-24s coverage %-11s baseline %-11s %s' "fuzz_$t" "$reached" "$base" "$verdict")")
}
coverage_lines=()
# Sets children_cpu to the CPU seconds (user and system) used so far by this shell's finished children:
# on a shared machine executions per CPU second say more about a target than per second of wall time.
# Not called as $(...): a subshell would count its own children.
children_cpu() {
  times >"$dir/logs/times"
  children_cpu=$(tail -1 "$dir/logs/times" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
}
summary=()
status=0
for t in "${targets[@]}"; do
  corpus="$corpora/$t"
  fresh="$dir/fresh/$t"
  log="$dir/logs/fuzz_$t.log"
  mkdir -p "$corpus"
  rm -rf "$fresh" && mkdir -p "$fresh"
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  dict=()
  [ -n "${dicts[$t]:-}" ] && dict=("-dict=fuzz/dict/${dicts[$t]}.dict")
  before=$(ls "$dir/artifacts" | grep -c "^$t-" || true)
  echo "== fuzz_$t for ${seconds}s"
  # New inputs go to $fresh (the first folder); the kept corpus and the seeds are read only.
  crashed=0
  children_cpu
  cpu_before=$children_cpu
  # shellcheck disable=SC2086 # the options are words
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 -print_funcs=0 ${options[$t]:-} "${dict[@]}" \
    -artifact_prefix="$dir/artifacts/$t-" "$fresh" "$corpus" "${seeds[@]}" >"$log" 2>&1 || crashed=1
  children_cpu
  cpu=$(awk -v a="$cpu_before" -v b="$children_cpu" 'BEGIN { printf "%.1f", b - a }')
  crashes=$(( $(ls "$dir/artifacts" | grep -c "^$t-" || true) - before ))
  if [ $crashed -eq 1 ] || [ $crashes -gt 0 ]; then
    status=1
    [ $crashes -gt 0 ] || crashes=1
    echo "fuzz_$t FOUND A CRASH: see $log and $dir/artifacts/$t-*"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" | head -8 || true
  fi
  added=0
  if [ $fresh_only -eq 0 ] && [ -n "$(ls -A "$fresh")" ]; then
    size_before=$(ls "$corpus" | wc -l)
    # shellcheck disable=SC2086
    "$dir/fuzz/fuzz_$t" -merge=1 -timeout=30 ${options[$t]:-} "${dict[@]}" "$corpus" "$fresh" >"$dir/logs/merge_$t.log" 2>&1 ||
      echo "fuzz_$t: the merge failed, see $dir/logs/merge_$t.log"
    added=$(( $(ls "$corpus" | wc -l) - size_before ))
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | awk '{print $2 "/" $4}')
  per_cpu=$(awk -v n="${runs:-0}" -v c="$cpu" 'BEGIN { printf "%d", (c > 0 ? n / c : 0) }')
  compare_baseline "$t" "${cov:-0/0}"
  summary+=("$(printf '%-24s executions=%-10s exec_per_sec=%-7s exec_per_cpu_sec=%-7s cov/ft=%-11s crashes=%-2s corpus=%s(+%s)' \
    "fuzz_$t" "${runs:-?}" "${rate:-?}" "$per_cpu" "${cov:-?}" "$crashes" "$( [ $fresh_only -eq 1 ] && echo - || ls "$corpus" | wc -l)" "$added")")
done
# The movie's targets, one fuzz.sh run each (its own seed, printed), so each gets its CPU time.
for t in "${js_targets[@]}"; do
  log="$dir/logs/fuzz_js_$t.summary"
  children_cpu
  cpu_before=$children_cpu
  failed=0
  NORRWISP_FUZZ_BUILD_DIR=$dir bash agent/scripts/fuzz.sh "$seconds" "$t" >"$log" 2>&1 || failed=1
  children_cpu
  cpu=$(awk -v a="$cpu_before" -v b="$children_cpu" 'BEGIN { printf "%.1f", b - a }')
  grep -v "^fuzz_js_$t: " "$log" || true
  line=$(grep "^fuzz_js_$t: " "$log" | tail -1 || true)
  runs=$(sed -n 's/.*executions=\([0-9]*\).*/\1/p' <<<"$line")
  rate=$(sed -n 's/.*exec_per_sec=\([0-9]*\).*/\1/p' <<<"$line")
  seed=$(sed -n 's/.*seed=\([0-9]*\).*/\1/p' <<<"$line")
  [ $failed -eq 0 ] || status=1
  per_cpu=$(awk -v n="${runs:-0}" -v c="$cpu" 'BEGIN { printf "%d", (c > 0 ? n / c : 0) }')
  summary+=("$(printf '%-24s executions=%-10s exec_per_sec=%-7s exec_per_cpu_sec=%-7s cov/ft=%-11s crashes=%-2s seed=%s' \
    "fuzz_js_$t" "${runs:-?}" "${rate:-?}" "$per_cpu" "-" "$failed" "${seed:-?}")")
done
echo "== summary (${seconds}s per target; load average $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%s\n' "${summary[@]}"
if [ ${#coverage_lines[@]} -gt 0 ]; then
  echo "== coverage against $baseline"
  printf '%s\n' "${coverage_lines[@]}"
fi
exit $status
