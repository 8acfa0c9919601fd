#!/usr/bin/env bash
# Checks the lock annotations (common/ThreadAnnotations.h): compiles every source of the engine, the
# shared code and the program, as the build at BUILD_DIR compiles them (its compile_commands.json), with
# clang's thread-safety analysis and -Werror, syntax only (nothing is generated or linked). The build
# must have been configured and built (the program's moc and resource sources come from it).
#
#   bash scripts/thread-safety-check.sh [BUILD_DIR]     (default: build; NORRWISP_JOBS parallel, default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exec python3 - "$PWD" "$build" "${NORRWISP_JOBS:-2}" "${CLANGXX:-clang++}" <<'PY'
import concurrent.futures, json, os, shlex, subprocess, sys, time

root, build, jobs, clang = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
checked = tuple(os.path.join(root, d) + os.sep for d in ("engine/src", "common", "gui"))
start = time.monotonic()
with open(os.path.join(build, "compile_commands.json")) as f:
    entries = json.load(f)

units = {}
for entry in entries:
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(checked) or f"{os.sep}tests{os.sep}" in path or path in units:
        continue
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    args, skip = [], False
    for word in words[1:]:                  # the compiler itself is replaced by clang
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word in ("-c", entry["file"], path) or word.startswith("-W"):
            continue                        # the project's own warnings are gcc's business
        else:
            args.append(word)
    units[path] = (entry["directory"], [clang, *args, "-fsyntax-only", "-Wthread-safety", "-Werror", path])

def check(unit):
    directory, command = units[unit]
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return unit, result.returncode, result.stderr

failed = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for unit, code, errors in pool.map(check, sorted(units)):
        if code != 0:
            failed += 1
            sys.stderr.write(f"thread-safety: {os.path.relpath(unit, root)}\n{errors}")
print(f"thread-safety: {len(units)} sources, {failed} failed, {time.monotonic() - start:.0f} s")
sys.exit(1 if failed or not units else 0)
PY
