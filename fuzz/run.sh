#!/usr/bin/env bash
# Builds the engine's libFuzzer targets (clang, ASan+UBSan, build dir build-fuzz or $NORRWISP_FUZZ_BUILD_DIR)
# and runs each for SECONDS (default 60) from its committed seeds. New inputs go to the build dir, never
# into the committed corpus; a crash leaves its input in the build dir's artifacts/ and fails the script
# (turn it into a regression test of the normal suite). Prints executions per second and total
# executions per target.
#   bash fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(frame_reader robot on_command task_set)
dir=${NORRWISP_FUZZ_BUILD_DIR:-build-fuzz}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNORRWISP_FUZZ=ON -DNORRWISP_GUI=OFF "${launcher[@]}" >/dev/null
cmake --build "$dir" -j2 --target "${targets[@]/#/fuzz_}"

mkdir -p "$dir/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
summary=()
status=0
for t in "${targets[@]}"; do
  work="$dir/corpus/$t"
  mkdir -p "$work"
  log="$dir/fuzz_$t.log"
  echo "== fuzz_$t for ${seconds}s"
  if ! "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=16384 \
      -artifact_prefix="$dir/artifacts/$t-" "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    status=1
    echo "fuzz_$t FOUND A CRASH: see $log and $dir/artifacts/"
    tail -40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("fuzz_$t: executions=${runs:-?} exec_per_sec=${rate:-?} seconds=$seconds")
done
printf '%s\n' "${summary[@]}"
exit $status
