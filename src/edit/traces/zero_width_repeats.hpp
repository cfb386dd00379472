#pragma once

#include <cstdint>

namespace kv {

struct LAYER_ENTRY;
struct SORTED_DBP_LIST;

// Zero-width elements (apertures under 2 units both ways, as outline and
// silkscreen data use) of the layer entry that repeat another: flashes
// within the distance of another flash (both coordinate differences at most
// the distance), straight and arc draws whose ends, or centre, radius and
// ends, match another draw's within it. Of a set of repeats one stays. Only
// REGIONs shown under the view's filters take part, never step-and-repeat
// blocks. The found elements are handed back to the action loop (re-filed
// into the entry's work bank); the caller decides what becomes of them.
// Returns the number found.
int FindDuplicateZeroWidth(LAYER_ENTRY& entry, std::uint32_t distance);

// The same for flashes at exactly another's position and draws lying on
// another zero-width draw: a straight draw whose ends lie within 1 of
// another straight draw, an arc within another arc of its circle.
int FindCoveredZeroWidth(LAYER_ENTRY& entry);

// The found elements of the entry are handed back to the action loop
// (re-filed into the entry's work bank), every other stays; how many.
int HandBackFoundElements(LAYER_ENTRY& entry, SORTED_DBP_LIST& found);

} // namespace kv
