# Sourced by the scripts that run the sandbox and a headless Norrwisp for a while (scripts/soak.sh,
# bench/process_load.sh): the run's private folder and the end of its processes, a free port, and
# libfaketime for the runs that move the program's calendar.

# A loopback port nothing listens on now.
norr_free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Sets faketime_lib to libfaketime's library, or ends the script (SCRIPT names it) when it is missing.
norr_need_faketime() {
  faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -1 || true)
  [ -n "$faketime_lib" ] || { echo "$1: libfaketime is not installed (bash scripts/deps.sh)" >&2; exit 2; }
}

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
