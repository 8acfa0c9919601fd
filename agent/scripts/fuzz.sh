#!/usr/bin/env bash
# A campaign of the movie's property runs (fast-check; tests/fuzz/): each target runs for SECONDS
# (default 60, shared among its properties) from a fresh seed and prints one line
#   fuzz_js_TARGET: executions=N exec_per_sec=R seconds=S seed=SEED
# A failing input fails the script; its log (under DIR/js/, DIR being build-fuzz or
# $NORRWISP_FUZZ_BUILD_DIR) holds fast-check's report, the seed and path, and the command that replays it.
#   bash agent/scripts/fuzz.sh [SECONDS] [TARGET...]     targets: frames xml commands login flashvars
# NORRWISP_FUZZ_SEED=S repeats a campaign's seed. The npm packages come from $NORRWISP_AGENT_NODE_MODULES,
# agent/node_modules, or an `npm ci` into DIR/js/npm.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(frames xml commands login flashvars)
dir=${NORRWISP_FUZZ_BUILD_DIR:-build-fuzz}/js
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

modules=${NORRWISP_AGENT_NODE_MODULES:-}
if [ -z "$modules" ]; then
  if [ -d agent/node_modules/fast-check ]; then
    modules=$PWD/agent/node_modules
  else
    npm_dir=$dir/npm
    mkdir -p "$npm_dir"
    if ! cmp -s agent/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules/fast-check" ]; then
      cp agent/package.json agent/package-lock.json "$npm_dir/"
      (cd "$npm_dir" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
    fi
    modules=$(cd "$npm_dir/node_modules" && pwd)
  fi
fi

seed=${NORRWISP_FUZZ_SEED:-$(( (RANDOM << 15 | RANDOM) ))}
status=0
summary=()
for t in "${targets[@]}"; do
  file=agent/tests/fuzz/$t.test.js
  [ -f "$file" ] || { echo "fuzz.sh: no target $t ($file)" >&2; exit 2; }
  properties=$(grep -c '^test("' "$file")
  log=$dir/fuzz_js_$t.log
  stats=$dir/fuzz_js_$t.stats
  : >"$stats"
  echo "== fuzz_js_$t for ${seconds}s (seed $seed)"
  if ! (cd agent && NODE_PATH=$modules NORRWISP_FUZZ_SEED=$seed NORRWISP_FUZZ_STATS=$stats \
        NORRWISP_FUZZ_SECONDS=$(awk -v s="$seconds" -v n="$properties" 'BEGIN { printf "%.3f", s / n }') \
        node --test "tests/fuzz/$t.test.js") >"$log" 2>&1; then
    status=1
    echo "fuzz_js_$t FOUND A FAILURE: see $log"
    grep -E 'Counterexample|failed with|replay' "$log" | cut -c1-2000 || tail -40 "$log"
  fi
  summary+=("$(awk -v t="fuzz_js_$t" -v seed="$seed" '
    { match($0, /"runs":[0-9]+/); runs += substr($0, RSTART + 7, RLENGTH - 7)
      match($0, /"seconds":[0-9.e-]+/); secs += substr($0, RSTART + 10, RLENGTH - 10) }
    END { printf "%s: executions=%d exec_per_sec=%d seconds=%.0f seed=%s", t, runs, (secs > 0 ? runs / secs : 0), secs, seed }' "$stats")")
done
printf '%s\n' "${summary[@]}"
exit $status
