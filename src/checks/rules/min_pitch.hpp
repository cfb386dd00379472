#pragma once

namespace kv {

struct MARKER_LIST;

// Marks on each visible component layer, upper first, the two pins of one
// component that lie closest together; the first such pair met wins a tie.
// The number of layers marked; with none, "There were no visible component
// layers" is shown, else the markers navigator titled "Min Pitch".
int FindMinPitch(MARKER_LIST& markers);

} // namespace kv
