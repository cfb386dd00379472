#pragma once

namespace kv {

struct REGION;
struct SET_OF_SMALL_INTS;

// The layers of the set become the only visible ones. Interactive also
// notifies the job change and names the visible layers in the status bar.
void MakeOnlyLayersVisible(const SET_OF_SMALL_INTS& layers, bool interactive);

// Whether any element group of the chain (or of a block inside it) is not
// drawn under the current view filters.
bool AnyRegionHidden(const REGION* chain);

} // namespace kv
