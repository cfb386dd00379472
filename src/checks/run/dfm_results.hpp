#pragma once

#include "board/store/markers.hpp"
#include "geometry/primitives/rect.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// How a DFM run ended and how its results are to be shown.
struct DFM_RESULTS_REQUEST {
    bool complete = false;
    // "Violations", "Spacing Violations", ...: the report's and the
    // navigator's title.
    std::string title;
    // The heading of the report's value column.
    std::string itemName;
    // The frame the run was limited to; none when it was not.
    std::optional<lRECT> frame;
    bool showReport = false;
};

// The end of a run for the user: nothing and an empty list after a failed
// run, "There were no %s" after an empty one, else the report (when asked,
// or when it held only notes) and the navigator over the sorted markers.
// Below message level 1 the markers stay for a script to read. True when the
// navigator opened or messages are off.
bool ShowDFMResults(MARKER_LIST& markers, const DFM_RESULTS_REQUEST& request);

// The violation table, in the list's order, appended line by line. The notes
// (kind 0) are listed and then dropped from the list.
void AppendViolationList(std::string& report, MARKER_LIST& markers, std::string_view itemName);

// The markers that are not notes.
int CountViolationMarkers(const MARKER_LIST& markers);

// "layer, x1, y1, x2, y2" per violation in the display units, as the script
// methods leave them; nothing after a failed call or without a name. False
// when the file could not be written (reported there).
bool WriteScriptViolationFile(const MARKER_LIST& markers, const std::string& path);

} // namespace kv
