#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: the full build first (and its lock
# annotations checked by clang), then the engine and shared code again under
# AddressSanitizer+UndefinedBehaviorSanitizer and under ThreadSanitizer, and last cross-built for Windows
# with its tests under Wine (scripts/windows-engine.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
root=${NORRWISP_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1

echo "== full build"
cmake -S . -B "$root" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build "$root" -j2
echo "== lock annotations under clang -Wthread-safety"
bash scripts/thread-safety-check.sh "$root"
ctest --test-dir "$root" --output-on-failure -j2 --timeout 600

for san in address,undefined thread; do
  dir="$root-${san//,/-}"
  echo "== engine under -fsanitize=$san"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORRWISP_ENGINE_ONLY=ON \
    -DNORRWISP_SANITIZE="$san" "${launcher[@]}"
  cmake --build "$dir" -j2
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$dir" --output-on-failure -j2 --timeout 900
done

echo "== engine for Windows, tests under Wine"
bash scripts/windows-engine.sh "$root-windows"
echo "== all tests passed"
