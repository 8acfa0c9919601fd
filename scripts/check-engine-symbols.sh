#!/usr/bin/env bash
# Checks the engine library's symbols, on Linux (libZDEng.so) and on Windows (libZDEng.dll):
# - it exports the public face of engine/include/ZDEngine.h (ZDEngine and ZDEngineListener, with their
#   type information) and nothing else; the exports are listed;
# - no object of the engine or of common/ registers a thread-exit destructor (a thread_local with a
#   destructor: __cxa_thread_atexit), which some runtimes do not survive on the engine's threads.
#
#   bash scripts/check-engine-symbols.sh LIBRARY ARCHIVE...    (ARCHIVE: libzdeng_core.a, libnorr_common.a)
set -euo pipefail
library=$1
shift
case "$library" in
  *.dll)
    objdump=x86_64-w64-mingw32-objdump
    nm=x86_64-w64-mingw32-nm
    # The names of the export table: the lines after "[Ordinal/Name Pointer] Table" up to a blank one.
    exports=$("$objdump" -p "$library" | awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
      on && NF == 0 { on = 0 } on { print $NF }')
    ;;
  *)
    nm=nm
    exports=$(nm -D --defined-only "$library" | awk '{ print $NF }')
    ;;
esac
demangled=$(printf '%s\n' "$exports" | c++filt | sort -u)
count=$(printf '%s\n' "$demangled" | grep -c . || true)
echo "exports of $(basename "$library") ($count):"
printf '%s\n' "$demangled" | sed 's/^/  /'

status=0
face='^((typeinfo name for|typeinfo for|vtable for) )?ZDEng::(ZDEngine|ZDEngineListener)(::|$)'
stray=$(printf '%s\n' "$demangled" | grep -Ev "$face" || true)
if [ -n "$stray" ]; then
  echo "check-engine-symbols: exported beyond the public face:" >&2
  printf '  %s\n' "$stray" >&2
  status=1
fi
for wanted in 'ZDEng::ZDEngine::ZDEngine()' 'ZDEng::ZDEngine::~ZDEngine()' 'ZDEng::ZDEngine::start()' \
  'ZDEng::ZDEngine::GetVersion()' 'ZDEng::ZDEngine::onCommand(char const*)' \
  'ZDEng::ZDEngine::setZDEngineListener(ZDEng::ZDEngineListener*)' \
  'ZDEng::ZDEngine::snapshotRobot(int, ZDEng::RobotSnapshot&)' \
  'ZDEng::ZDEngineListener::onDebug(int, char const*)' 'typeinfo for ZDEng::ZDEngineListener'; do
  printf '%s\n' "$demangled" | grep -qxF "$wanted" || {
    echo "check-engine-symbols: not exported: $wanted" >&2
    status=1
  }
done

for archive in "$@"; do
  users=$("$nm" -A "$archive" 2>/dev/null | awk '$NF == "__cxa_thread_atexit" && $(NF - 1) == "U" { print $1 }' |
    sed 's/:[^:]*$//' | sort -u)
  if [ -n "$users" ]; then
    echo "check-engine-symbols: thread-exit destructors (a thread_local with a destructor) in $(basename "$archive"):" >&2
    printf '  %s\n' "$users" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "check-engine-symbols: the public face only; no thread-exit destructors in $# archives"
exit "$status"
