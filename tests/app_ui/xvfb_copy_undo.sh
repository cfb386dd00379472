#!/usr/bin/env bash
# The real program under a real X server, without a window manager, on the
# demo board, driven by real X input: the two round pads framed with the
# mouse, the copy tool (K), Enter on one pad as the reference and on another
# point as the destination; then Ctrl+Z. The job saved as a milestone after
# the copy holds the loaded board and the copies moved to the destination;
# saved after the undo it is the loaded board again.
#
#   xvfb_copy_undo.sh KELVARINE DEMO_FOLDER BOARDDUMP
#
# DEMO_FOLDER is samples/demo: round pads at (5, 5) and (7.54, 5) mm on the
# two coppers, the soldermask and the drill layer. Ends with 77 (skipped) when
# Xvfb or xdotool is missing.
set -euo pipefail

kelvarine=$1
demo=$2
boarddump=$3

# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
need_tools Xvfb xdotool
start_xvfb
start_kelvarine "$kelvarine" "$demo"

# Go > Coordinates..., X and Y typed in millimetres as expressions in the
# dialog's units, Enter. The crosshair then stands on the point.
go_to() {
  xdotool windowfocus --sync "$frame"
  xdotool key alt+g r
  wait_for 300 xdotool search --onlyvisible --name '^Move Cursor To'
  local dialog per_mm
  dialog=$(xdotool search --onlyvisible --name '^Move Cursor To' | head -n 1)
  case $(xdotool getwindowname "$dialog") in
  *'(mm)') per_mm= ;;
  *) per_mm=/25.4 ;;
  esac
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 50 "$1$per_mm"
  xdotool key Tab ctrl+a
  xdotool type --delay 50 "$2$per_mm"
  xdotool key Return
  wait_for 100 bash -c "! xdotool search --onlyvisible --name '^Move Cursor To'"
  xdotool windowfocus --sync "$frame"
}

# The screen pixel of a point: with the crosshair following the mouse, a
# fine step there and back puts the pointer on the crosshair.
pixel_of() {
  go_to "$1" "$2"
  xdotool key shift+Right shift+Left
  sleep 0.3
  eval "$(xdotool getmouselocation --shell)"
  echo "$X $Y"
}

# Each milestone is saved to the same file in the temporary folder with no
# file dialog; it is removed first so that the dump is of the new one, taken
# once the file has stopped growing.
save_and_dump() {
  local job out=$1
  job=$(find "$scratch/tmp" -name '*.bin' | head -n 1)
  [ -z "$job" ] || rm -f "$job"
  xdotool windowfocus --sync "$frame"
  xdotool key alt+f m
  dumped() {
    local size
    job=$(find "$scratch/tmp" -name '*.bin' | head -n 1)
    [ -n "$job" ] && size=$(stat -c %s "$job") && sleep 0.3 &&
      [ "$size" -gt 0 ] && [ "$(stat -c %s "$job")" = "$size" ] &&
      "$boarddump" --load-job "$job" >"$out" 2>&1 && head -n 1 "$out" | grep -q 'result loaded$'
  }
  wait_for 300 dumped
}

save_and_dump "$scratch/loaded.txt"

# Space: the crosshair follows the mouse, and the keys move the pointer.
xdotool key space
read -r x0 y0 < <(pixel_of 3.5 3.5)
read -r x1 y1 < <(pixel_of 9 6.5)
xdotool key space
if [ "$x1" -le "$x0" ] || [ "$y1" -ge "$y0" ]; then
  echo "FAILED: the pointer did not follow the crosshair ($x0,$y0 to $x1,$y1)"
  exit 1
fi

# S: the selection tool; a frame dragged over both pads at a person's pace.
xdotool key s
xdotool mousemove "$x0" "$y0" mousedown 1
for step in 1 2 3 4; do
  sleep 0.1
  xdotool mousemove $((x0 + (x1 - x0) * step / 4)) $((y0 + (y1 - y0) * step / 4))
done
sleep 0.2
xdotool mouseup 1

# K: the copy tool; the pad at (5, 5) the reference, (12, 16) the destination.
xdotool key k
go_to 5 5
xdotool key Return
go_to 12 16
xdotool key Return
save_and_dump "$scratch/copied.txt"
# Each of the four layers has two more round pads, and the soldermask's
# extent reaches the top of a copy's opening: 16.9 mm in millionths of an inch.
copies=$(grep -c ' D11: flashes 4 \| D101: flashes 4 \| D501: flashes 4 ' "$scratch/copied.txt" || true)
if [ "$copies" -ne 4 ] || ! grep -q '^layer 4: .* extent .* 665354$' "$scratch/copied.txt"; then
  echo "FAILED: the copies are not two pads on each layer at the destination:"
  diff "$scratch/loaded.txt" "$scratch/copied.txt" || true
  exit 1
fi
echo "Two pads copied to the destination"

xdotool key ctrl+z
save_and_dump "$scratch/undone.txt"
if ! diff "$scratch/loaded.txt" "$scratch/undone.txt"; then
  echo "FAILED: after the undo the board is not the loaded one"
  exit 1
fi
echo "Ctrl+Z takes back the copies and leaves the loaded board"
