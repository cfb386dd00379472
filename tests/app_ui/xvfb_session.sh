# Sourced by the Xvfb scripts: a scratch folder, a private X server that is
# known to answer, and a clean end that stops whatever the script started.
#
#   scratch          the scratch folder, removed at the end
#   started_pids     every process to stop at the end (append to it)
#   wait_for TENTHS COMMAND...
#   start_xvfb       exports DISPLAY
#   run_fresh COMMAND...   a fresh user: settings, store and temporary files
#                          in the scratch folder
#   need_tools TOOL...     ends with 77 (skipped) when one is not installed
#   start_kelvarine PROGRAM ARGUMENT...   sets frame, its main window

scratch=$(mktemp -d)
started_pids=()
xvfb=

finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$scratch"/*.log; do
      [ -s "$log" ] || continue
      echo "--- $(basename "$log")"
      cat "$log"
    done
  fi
  # A server or program that no longer answers must not hold the test up
  # until its time-out.
  for pid in "${started_pids[@]}" $xvfb; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

# Until the condition holds, at most the given number of tenths of a second.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "FAILED: timed out waiting for: $*"
  return 1
}

# The server names its display once it listens, yet on a loaded machine a
# server has been seen to name one and then take no connection: each try is
# checked with a real client, and a server that does not answer is replaced.
start_xvfb() {
  local try
  for try in 1 2 3; do
    : >"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp \
      3>"$scratch/display" 2>>"$scratch/xvfb.log" &
    xvfb=$!
    if wait_for 100 test -s "$scratch/display"; then
      DISPLAY=":$(tr -d '[:space:]' <"$scratch/display")"
      export DISPLAY
      if wait_for 100 timeout 5 xdotool getdisplaygeometry; then
        return 0
      fi
    fi
    echo "Xvfb (try $try of 3) did not answer"
    kill -KILL "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
  done
  echo "FAILED: no X server answered"
  return 1
}

mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/tmp"
run_fresh() {
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    TMPDIR=$scratch/tmp QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$@"
}

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    echo "SKIPPED: $tool is not installed (scripts/setup-deps installs it)"
    exit 77
  done
}

# The splash would take the first key or click while it is up.
splash_gone() { ! xdotool search --onlyvisible --name '^Kelvarine$'; }

# The program as a fresh user, once its main window shows and the splash has
# gone; the window gets the keyboard, which no window manager hands it.
start_kelvarine() {
  run_fresh "$@" >"$scratch/kelvarine.log" 2>&1 &
  started_pids+=($!)
  wait_for 600 xdotool search --onlyvisible --name ' - Kelvarine$'
  frame=$(xdotool search --onlyvisible --name ' - Kelvarine$' | head -n 1)
  wait_for 100 splash_gone
  xdotool windowfocus --sync "$frame"
}
