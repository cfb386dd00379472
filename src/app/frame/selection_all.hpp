#pragma once

#include <string>

namespace kv {

class Job;

// Whether any layer holds elements, selected or not: the selection commands
// of the frame are offered then.
bool AnyLayerHoldsElements();

// Records SelectAll or ClearSelection and moves every element of all layers
// into the selected bank, or back; the text of the change, which counts the
// whole selection after Select All and what left it after clearing.
std::string SelectAllOrNone(Job& job, bool select);

// Records InvertSelection. With pads and traces both shown, the selected and
// unselected elements of every visible layer change places; "N elements
// inverted" with the selected count then, 0 otherwise.
std::string InvertSelection(Job& job);

} // namespace kv
