#!/usr/bin/env bash
# The real program under a real X server, without a window manager, its Layers
# bar dragged with real X input. A line dragged onto another moves its layer
# before that one, which the swatches' new places show; files dragged from
# another program's window onto a line load on that line and the next; Shift
# and a digit typed in the view switch that layer's visibility. In the Layers
# dialog (F10), files dropped on a row name that row's layer with the first of
# them and no other layer; the job saved as a milestone shows the names.
#
#   xvfb_layers_drag.sh KELVARINE XWDCOLOURS FILEDRAGSOURCE DEMO_FOLDER BOARDDUMP
#
# DEMO_FOLDER is samples/demo: layer 1 blue, layer 3 green, by their types.
# Ends with 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -euo pipefail

kelvarine=$1
xwdcolours=$2
filedragsource=$3
demo=$4
boarddump=$5

# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
need_tools Xvfb xdotool xwd
start_xvfb
start_kelvarine "$kelvarine" "$demo"
# The source sits right of the main window, which opens at 1200 x 750 centred.
run_fresh "$filedragsource" 1440 200 "$demo/demo-F_Cu.gbr" "$demo/demo-B_Cu.gbr" \
  >"$scratch/source.log" 2>&1 &
started_pids+=($!)
wait_for 300 xdotool search --onlyvisible --name '^file drag source$'
source=$(xdotool search --onlyvisible --name '^file drag source$' | head -n 1)

shot="$scratch/window.xwd"
# The filled swatches of a colour in the Layers bar, top down: "X Y0 Y1" each.
swatches() {
  xwd -id "$frame" -silent >"$shot" && "$xwdcolours" "$shot" --filled "$1" 300
}
# A filled swatch of the colour is on the given line.
on_line() {
  local want=$((line1 + ($2 - 1) * pitch)) top bottom
  while read -r _ top bottom; do
    local middle=$(((top + bottom) / 2))
    if [ $((middle - want)) -le $((pitch / 3)) ] && [ $((want - middle)) -le $((pitch / 3)) ]; then
      return 0
    fi
  done < <(swatches "$1")
  return 1
}

# Demo loaded: layer 1's blue swatch and layer 3's green one give the lines.
wait_for 300 swatches 00FF00
read -r column top bottom < <(swatches 3F3FFF)
line1=$(((top + bottom) / 2))
read -r _ top bottom < <(swatches 00FF00)
pitch=$((((top + bottom) / 2 - line1) / 2))
if [ "$pitch" -le 4 ]; then
  echo "FAILED: the Layers bar's lines are not where expected (pitch $pitch)"
  exit 1
fi

# A person's drag: press, move in steps past the drag distance, release.
drag() {
  local window=$1 x=$2 y=$3 to_window=$4 to_x=$5 to_y=$6
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  sleep 0.2
  for step in 5 10 15 20; do
    xdotool mousemove --window "$window" "$((x + step))" "$((y + step))"
    sleep 0.1
  done
  for step in 1 2 3 4; do
    xdotool mousemove --window "$to_window" "$to_x" "$((to_y - 8 + 2 * step))"
    sleep 0.2
  done
  xdotool mouseup 1
}

# Line 1 onto line 4: layer 1 goes before layer 4, so it ends on line 3 and
# layer 3 moves up to line 2.
drag "$frame" "$column" "$line1" "$frame" "$column" "$((line1 + 3 * pitch))"
wait_for 100 on_line 3F3FFF 3
wait_for 100 on_line 00FF00 2
echo "A line dragged onto another moves its layer before it"

# Two files from the other program onto line 10: they load on 10 and 11 in
# their types' colours, the top copper green and the bottom one blue.
drag "$source" 60 40 "$frame" "$column" "$((line1 + 9 * pitch))"
wait_for 300 on_line 00FF00 10
wait_for 100 on_line 3F3FFF 11
echo "Files dragged from another program load on the line dropped on"

# Shift and a digit from the keyboard, which X reports as the sign above the
# digit (Shift+2 as "@"), switch that layer's visibility: layer 2's swatch
# shows empty, layer 10's of the same colour stays filled, and again shows it.
off_line() {
  ! on_line "$@"
}
xdotool mousemove --window "$frame" 700 400 click 1
xdotool key shift+2
wait_for 100 off_line 00FF00 2
wait_for 100 on_line 00FF00 10
xdotool key shift+2
wait_for 100 on_line 00FF00 2
echo "Shift and a digit from the keyboard switch that layer's visibility"

# Three files dropped on layer 10's row of the Layers dialog, which opens
# scrolled to the current layer, 11. Layer 10 is a copy of the top copper and
# shows its green; of the default colours, which repeat every eight layers,
# only layer 9's (and 17's, 25's ...) is that green, so layer 10's is the one
# green cell right below another.
run_fresh "$filedragsource" 1440 400 "$scratch/first.gbr" "$scratch/second.gbr" \
  "$scratch/third.gbr" >"$scratch/names.log" 2>&1 &
started_pids+=($!)
other_source() {
  xdotool search --onlyvisible --name '^file drag source$' | grep -vx "$source" | head -n 1
}
wait_for 300 other_source
names=$(other_source)
xdotool key F10
wait_for 300 xdotool search --onlyvisible --name '^Layers Table$'
dialog=$(xdotool search --onlyvisible --name '^Layers Table$' | head -n 1)
dialog_cells() {
  xwd -id "$dialog" -silent >"$shot" && "$xwdcolours" "$shot" --filled "$1" 2000
}
wait_for 100 dialog_cells 00FF00
read -r column top bottom < <(dialog_cells 00FF00 | awk '
  NR > 1 && $2 - last <= 4 { print; exit }
  { last = $3 }')
drag "$names" 60 40 "$dialog" "$column" "$(((top + bottom) / 2))"
wait_for 100 grep -q 'drag ended' "$scratch/names.log"
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_for 100 bash -c "! xdotool search --onlyvisible --name '^Layers Table$'"

# Saved as a milestone, which goes to the temporary folder with no file
# dialog, then dumped once it is complete.
xdotool windowfocus --sync "$frame"
xdotool key alt+f m
dumped() {
  local job
  job=$(find "$scratch/tmp" -name '*.bin' | head -n 1)
  [ -n "$job" ] && "$boarddump" --load-job "$job" >"$scratch/dump.txt" 2>&1 &&
    grep -q '^layer 11: ' "$scratch/dump.txt"
}
wait_for 300 dumped
if ! grep -q "^layer 10: name \"$scratch/first.gbr\"" "$scratch/dump.txt" ||
  ! grep -q '^layer 11: name ".*/demo-B_Cu\.gbr"' "$scratch/dump.txt" ||
  grep -q 'second\.gbr\|third\.gbr' "$scratch/dump.txt"; then
  echo "FAILED: the drop did not name layer 10 alone, with first.gbr:"
  grep '^layer ' "$scratch/dump.txt"
  exit 1
fi
echo "Files dropped on a row of the Layers dialog name its layer with the first"
