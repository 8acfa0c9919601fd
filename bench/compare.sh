#!/usr/bin/env bash
# Two builds side by side: the link benchmark and the five-position process load of build A and build B,
# run interleaved (A B A B ...), so a change is judged against the build before it in the same run and
# on the same machine, not against a figure from another day.
#
#   bash bench/compare.sh BUILD_A BUILD_B [--runs N] [--minutes M] [--no-process-load]
#                         [--link-args "ARGS"]
#
# BUILD_A and BUILD_B are build directories (each with bench/link_load, gui/Norrwisp and
# sandbox/norrwisp-sandbox built). --runs: pairs of each benchmark (default 5); --minutes: each process
# load's measured minutes (default 3); --link-args: passed on to link_load (e.g. "--frames 5000").
# Prints, for every numeric figure of link_load's "link-load:" line and process_load.sh's
# "process_load:" line, the median of A, the median of B and B/A, then the machine's load average:
#   figure                           A_median     B_median    B/A
#   link.ratio_same_parser               0.75         0.94   1.25
# Every run's own line is kept in the run folder that the last line names.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: bash bench/compare.sh BUILD_A BUILD_B [--runs N] [--minutes M] [--no-process-load] [--link-args ARGS]" >&2; exit 2; }
(($# >= 2)) || usage
build_a=$(realpath -m "$1") build_b=$(realpath -m "$2")
shift 2
runs=5 minutes=3 process_load=1 link_args=""
while (($#)); do
  case $1 in
    --runs) runs=${2:?}; shift 2 ;;
    --minutes) minutes=${2:?}; shift 2 ;;
    --no-process-load) process_load=0; shift ;;
    --link-args) link_args=${2:?}; shift 2 ;;
    *) echo "compare.sh: unknown option $1" >&2; usage ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "compare.sh: --runs takes a whole number" >&2; exit 2; }
for build in "$build_a" "$build_b"; do
  [ -x "$build/bench/link_load" ] || { echo "compare.sh: $build/bench/link_load is not built" >&2; exit 2; }
  if ((process_load)); then
    for bin in gui/Norrwisp sandbox/norrwisp-sandbox; do
      [ -x "$build/$bin" ] || { echo "compare.sh: $build/$bin is not built" >&2; exit 2; }
    done
  fi
done

out=$(mktemp -d "${TMPDIR:-/tmp}/norrwisp-compare.XXXXXX")
# One figure per line: "SIDE NAME VALUE", the name prefixed with the benchmark it came from; a group in
# parentheses after a figure ("cpu_pct=C (program=A renderers=B)") gives the parts as cpu_pct.program ...
figures() {
  local side=$1 prefix=$2 line=$3
  tr ' ' '\n' <<<"$line" | awk -v side="$side" -v prefix="$prefix" '
    { opening = sub(/^\(/, ""); closing = sub(/\)$/, "") }
    opening { group = last "." }
    match($0, /^[a-z_0-9]+=-?[0-9][0-9.]*$/) {
      split($0, kv, "="); name = group kv[1]; print side, prefix "." name, kv[2]
      if (group == "") last = kv[1]
    }
    closing { group = "" }'
}

run_link() {
  local side=$1 build=$2 n=$3 line
  # shellcheck disable=SC2086 # the extra arguments are words on purpose
  "$build/bench/link_load" $link_args >"$out/link-$side-$n.txt" 2>&1 ||
    { echo "compare.sh: link_load of $side failed (run $n): $out/link-$side-$n.txt" >&2; return 1; }
  line=$(grep '^link-load:' "$out/link-$side-$n.txt" | tail -1)
  figures "$side" link "$line" >>"$out/figures.txt"
}

run_process() {
  local side=$1 build=$2 n=$3 line
  # A run whose limits are exceeded still gives its figures: they are what is compared.
  bash bench/process_load.sh --build-dir "$build" --minutes "$minutes" --max-cpu 100 --max-pss 100000 \
    >"$out/process-$side-$n.txt" 2>&1 ||
    { echo "compare.sh: process_load of $side failed (run $n): $out/process-$side-$n.txt" >&2; return 1; }
  # Its line continues on the next ones (the parts in parentheses name the process kinds).
  line=$(sed -n '/^process_load:/,$p' "$out/process-$side-$n.txt" | tr '\n' ' ')
  figures "$side" process "$line" >>"$out/figures.txt"
}

: >"$out/figures.txt"
for ((n = 1; n <= runs; n++)); do
  echo "compare.sh: pair $n of $runs" >&2
  run_link A "$build_a" "$n"
  run_link B "$build_b" "$n"
  if ((process_load)); then
    run_process A "$build_a" "$n"
    run_process B "$build_b" "$n"
  fi
done

printf '%-34s %12s %12s %7s\n' figure A_median B_median B/A
awk '
  { values[$2 "," $1] = values[$2 "," $1] " " $3; names[$2] = 1 }
  function median(list,   parts, n, i, j, t) {
    n = split(list, parts, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && parts[j - 1] + 0 > parts[j] + 0; j--) {
      t = parts[j]; parts[j] = parts[j - 1]; parts[j - 1] = t
    }
    return n % 2 ? parts[(n + 1) / 2] : (parts[n / 2] + parts[n / 2 + 1]) / 2
  }
  END {
    for (name in names) {
      a = median(values[name ",A"]); b = median(values[name ",B"])
      ratio = a + 0 != 0 ? sprintf("%.2f", b / a) : "-"
      printf "%-34s %12s %12s %7s\n", name, a, b, ratio
    }
  }' "$out/figures.txt" | sort
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs pairs; each run's output: $out"
