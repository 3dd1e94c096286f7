# Sourced: start_xvfb, a private X server on a display of its own; start_window_manager, a window
# manager on it.
#
# The display is named outright, so the server takes its lock file in /tmp, which servers in
# every network namespace see: one already held sends it away at once, and the next is tried.
# (-displayfd takes no lock and picks the first display free in the caller's namespace: servers
# in namespaces of their own all took :0, and their keymaps, compiled to server-<display>.xkm,
# clashed.) No reset when the last client leaves: a client connecting during a reset is turned
# away.

# Starts Xvfb with the given options in the background; sets xvfb_pid and DISPLAY. Its errors go
# to the file named first (and are printed if no display could be had).
start_xvfb() { # error file, Xvfb options...
  local errors="$1" n
  shift
  xvfb_ready=""
  trap 'xvfb_ready=1' USR1
  for n in $(seq 20 199); do
    # Started with SIGUSR1 ignored, the server signals its parent once it takes clients.
    (
      trap '' USR1
      exec Xvfb ":$n" -nolisten tcp -noreset "$@" 2>"$errors" </dev/null
    ) &
    xvfb_pid=$!
    for _ in $(seq 300); do
      [ -n "$xvfb_ready" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -n "$xvfb_ready" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      kill "$xvfb_pid"
      break
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    # Held by another server: its lock file, or its socket when two start at once.
    grep -q "already active\|already running" "$errors" || break
  done
  xvfb_pid=""
  cat "$errors" >&2
  return 1
}

# Starts openbox on $DISPLAY in the background and waits until it manages windows (its start-up
# command runs then); sets wm_pid. Its output goes to wm.out in the folder given.
start_window_manager() { # folder
  local ready="$1/wm.ready"
  rm -f "$ready"
  openbox --sm-disable --startup "touch '$ready'" >"$1/wm.out" 2>&1 </dev/null &
  wm_pid=$!
  for _ in $(seq 300); do
    [ -e "$ready" ] && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$1/wm.out" >&2
  kill "$wm_pid" 2>/dev/null || true
  wm_pid=""
  return 1
}
