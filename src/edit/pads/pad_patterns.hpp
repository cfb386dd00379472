#pragma once

#include "board/landings/landing_pattern.hpp"

#include <cstdint>
#include <functional>
#include <set>

namespace kv {

struct ELEMENT_RECORD;
struct REGION;

// Where the model group of pads lies: its reference pad on the board, the
// model angle in degrees and its layer.
struct MODEL_PLACE {
    lPOINT reference{0, 0};
    double angle = 0;
    int layer = 0;
};

// What a pattern search does with the flashes of each repeat it finds, and
// which banks of the model's layer it searches.
enum PatternSearchAction : int {
    // Selected bank; deleted with undo (new elements go to work bank 2).
    kMatchPlaceOnSelected = 0,
    // Unselected bank; selected.
    kMatchSelect = 1,
    // Both banks; deleted with undo.
    kMatchDelete = 2,
    // Both banks; left as they are.
    kMatchKeep = 3,
    // Both banks; deleted with undo, for replacements the caller adds.
    kMatchReplace = 4,
};

// A repeat's reference pad in the turned frame of the search, and the angle
// that turns the model onto it: the reference pad lies at p turned by the
// angle.
using PatternMatchCallback = std::function<void(lPOINT p, double angle)>;

// The flash groups a pattern of the mode may hold: flashes off scratch
// levels whose comparable shape is of the mode's kinds.
std::function<bool(REGION*)> PatternShapeFilter(PatternMode mode);

// Fills the model from the selected flashes of one layer and normalises it
// by the model angle. Throws the pattern messages ("Could not find any
// selected pads", "All selected elements must be in one layer", ...) before
// anything changes.
MODEL_PLACE CollectModelPads(LANDING_PATTERN& model);

// Every repeat of the normalised model among the flashes of the layer, at
// any angle at which its reference shape occurs there, in quarter turns of
// that angle. Each flash joins one repeat at most. Calls onMatch per repeat,
// then applies the action to the matched flashes. Returns the number of
// repeats; throws the program's exception when a walk fails.
int FindMatches(LANDING_PATTERN& model, int layer, const PatternMatchCallback& onMatch,
                PatternSearchAction action);

// The repeats among the selected pads of the layer, for the stencil models:
// the callback adds what replaces them, into work bank 2 of the layer.
int PlaceOnMatchingPadGroups(LANDING_PATTERN& model, int layer,
                             const PatternMatchCallback& onMatch);
// Commits the work banks; the elements merged per model landing.
int CommitModelConversions(const LANDING_PATTERN& model, bool redraw);

// Adds to the selection every repeat of the selected pads among the
// unselected flashes of their layer, and tells how many ("3 patterns
// selected"). The number of repeats, -1 after a message.
int SelectSimilarFootprints();

} // namespace kv
