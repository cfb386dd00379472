#pragma once

namespace kv {

// What the merge commands did: the elements consumed and the polygons
// committed.
struct MERGE_COUNTS {
    int elements = 0;
    int polygons = 0;
};

// The selected elements of the layer that give an area become the polygons
// of their united area (scratch sub-layers cut, the layer's negative flag
// ignored), committed selected into the layer; the elements are deleted with
// undo records. True when the layer has no selection; false when the pass
// failed (its error reported).
bool MergeLayerSelection(int layer, MERGE_COUNTS& counts);

// The same per board layer: every layer of a board layer with selected
// elements contributes them, scratch layers cut, negative layers made
// positive; the result goes into the board layer's first such layer, whose
// negative flag is cleared (the layer flags are recorded for undo first). A
// negative layer of which only part is selected is refused with a message
// before anything changes, as are errors 111 and 112.
bool MergeSelectionScratched(MERGE_COUNTS& counts);

// "Replace selection with merged polygons" and, scratched,
// "Replace selection with merged and scratched polygonal outlines":
// one undo step; the status bar says "%d elements merged into %d polygons".
// The number of polygons, -1 when the user declined the composites question
// or the command failed (the board then as it was).
int MergeSelectionToPolygons(bool scratched);

// The automation method ReplaceSelectionWithOutlines: the scratched command
// when scratched is not 0, else the plain one.
int ReplaceSelectionWithOutlines(int scratched);

} // namespace kv
