# Sourced by the scripts that run the sandbox and a headless Norrwisp for a while (scripts/soak.sh,
# bench/process_load.sh): the run's private folder and the end of its processes.

# Makes the run's folder under /tmp (PREFIX names it) with a private runtime directory and the demo
# settings for POSITIONS, and sets work, out and the program's environment.
norr_prepare_run() {
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  out=$work/program.log
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
  bash scripts/write-demo-settings.sh "$work/data" "$2"
}

# Ends the program ($program_pid: "quit" on its control input, fd 3, then SIGTERM after 30 s) and the
# sandbox ($sandbox_pid), whichever is running.
norr_stop_run() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    { echo quit >&3; } 2>/dev/null || true
    for _ in $(seq 1 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -TERM "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$sandbox_pid" ] && kill -0 "$sandbox_pid" 2>/dev/null; then
    kill -TERM "$sandbox_pid" 2>/dev/null || true
    wait "$sandbox_pid" 2>/dev/null || true
  fi
}
