# Sourced by run.sh, gui-tour.sh and soak.sh: starts the sandbox game in the background.
#   start_sandbox BUILD_DIR DATA_DIR LOG_FILE [PORT [SANDBOX_OPTION...]]
# (PORT 0, the default, picks a free one; soak.sh starts it again on the port it had.)
# sets sandbox_pid and site (http://127.0.0.1:PORT) once the server prints its address; returns
# non-zero, with the log on standard error, when it ends or stays silent for a minute.
start_sandbox() {
  local build=$1 data=$2 log=$3 port=${4:-0}
  shift $(($# < 4 ? $# : 4))
  "$build/sandbox/norrwisp-sandbox" --port "$port" --data "$data" --autologin "$@" >"$log" 2>&1 &
  sandbox_pid=$!
  site=""
  for _ in $(seq 1 600); do
    site=$(sed -n 's|^norrwisp-sandbox: \(http://[^/ ]*\)/entry\.html.*|\1|p' "$log" | head -1)
    [ -n "$site" ] && return 0
    kill -0 "$sandbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log" >&2
  echo "the sandbox game did not start" >&2
  return 1
}
