#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv {

class Job;
struct NET_EXTRACT_STATE;

// The view tool that selects the elements sharing a net with the picked one.
inline constexpr std::uint32_t kConnectivityTool = 33730;

// The tool's start. The first time: the board layers built with negative or
// scratch polarity are flattened into plain polygons (the unflattened
// layers parked in a temporary job file), the nets are extracted and the
// copper is saved as the polygons file. Once prepared, a start only swaps
// the parked and the present versions back. False keeps the tool from
// working; a failure after the flattening brings the unflattened layers
// back and drops the preparation.
bool PrepareConnectivity(Job& job);

// The parked version of the flattened layers (contents and polarity flags)
// exchanged with the present one; true when nothing is parked. A failed
// import drops the parked file.
bool SwapConnectivityJob(Job& job);

// The contour extraction with fixed options ("Combine", "IdentifyMidpoints"
// as given; no export, no net count) and no command around it: no
// stack-up check, no result message. True when the nets were extracted.
bool RunConnectivityExtraction(Job& job, NET_EXTRACT_STATE& state, bool combine,
                               bool identifyMidpoints);

// The flattened layers as a job file under a new temporary name; empty,
// and no file, when saving failed.
std::string SaveTempJob(Job& job);

// Drops the preparation: the saved polygons and the parked job file go and
// no net shows. Nothing while the preparation or a swap itself changes the
// layers.
void ClearConnectivityHighlight(Job& job);

// The tool is the current one and shows the net it selected.
bool ConnectivityNetShown(Job& job);

// The tool's click: the net of the element at the point selected (mode as
// the selection's modifiers give it), and remembered as the one shown.
void SelectConnectedElements(Job& job, int mode, lPOINT point, bool traceEnds);

} // namespace kv
