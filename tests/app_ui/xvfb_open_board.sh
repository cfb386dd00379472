#!/usr/bin/env bash
# The real program under a real X server, without a window manager, driven by
# real X input: File > Open from the keyboard, a board file's path typed into
# the dialog and Enter; the window then shows the board in its layer colours,
# at least the given share of it in each. After "--", the wheel turned three
# notches up with Ctrl held over the middle of the window zooms in, and the
# board then covers at least the shares given there. The plain start writes
# nothing for the desktop under the data folder's applications/ and mime/.
#
#   xvfb_open_board.sh KELVARINE XWDCOLOURS SAMPLES BOARD_FILE RRGGBB:PERMILLE...
#     [-- RRGGBB:PERMILLE...]
#
# BOARD_FILE is below SAMPLES/boards, SAMPLES the samples folder the build was
# configured with unless KV_SAMPLES_DIR names another. Ends with 77 (skipped)
# when Xvfb, xdotool, xwd or the samples are missing.
set -euo pipefail

kelvarine=$1
xwdcolours=$2
board=${KV_SAMPLES_DIR:-$3}/boards/$4
shift 4
shown=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  shown+=("$1")
  shift
done
zoomed=("${@:2}")

for tool in Xvfb xdotool xwd; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup-deps installs it)"
    exit 77
  fi
done
if [ ! -f "$board" ]; then
  echo "SKIPPED: the sample board $board is missing"
  exit 77
fi

# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
start_xvfb

run_fresh "$kelvarine" >"$scratch/kelvarine.log" 2>&1 &
started_pids+=($!)

wait_for 600 xdotool search --onlyvisible --name ' - Kelvarine$'
frame=$(xdotool search --onlyvisible --name ' - Kelvarine$' | head -n 1)
# The splash would take the first key or click while it is up.
splash_gone() { ! xdotool search --onlyvisible --name '^Kelvarine$'; }
wait_for 100 splash_gone
# There is no window manager to hand a new window the keyboard.
xdotool windowfocus --sync "$frame"

# "Save &Options" shares the O of "&Open...": O selects, Enter chooses.
xdotool key alt+f o Return
wait_for 300 xdotool search --onlyvisible --name '^Open$'
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Open$' | head -n 1)"
# At a person's pace: keys typed while the file name completer's popup
# opens are lost.
xdotool type --delay 120 "$board"
xdotool key Return
wait_for 300 xdotool search --onlyvisible --name "^$(basename "${board%.*}")\\.bin - Kelvarine$"

# Only --register tells the desktop of the program; the start is over once
# the board shows.
written=$(find "$scratch/data/applications" "$scratch/data/mime" -type f 2>/dev/null || true)
if [ -n "$written" ]; then
  echo "FAILED: a plain start wrote for the desktop:"
  echo "$written"
  exit 1
fi
echo "The start wrote nothing for the desktop"

shot="$scratch/window.xwd"
take_and_check() {
  xwd -id "$frame" -silent >"$shot" && "$xwdcolours" "$shot" "$@"
}
check_colours() {
  if ! wait_for 300 take_and_check "$@"; then
    "$xwdcolours" "$shot" "$@" || true
    exit 1
  fi
}
check_colours "${shown[@]}"
echo "The board shows in its colours"

if [ ${#zoomed[@]} -gt 0 ]; then
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  xdotool mousemove --window "$frame" $((WIDTH / 2)) $((HEIGHT / 2))
  xdotool keydown ctrl click --delay 200 --repeat 3 4 keyup ctrl
  check_colours "${zoomed[@]}"
  echo "Ctrl and the wheel zoom in on it"
fi
