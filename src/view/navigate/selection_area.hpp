#pragma once

#include <string>

namespace kv::view {

// Area in square database units and circumference in database units.
struct AREA_AND_CIRCUMFERENCE {
    double area = 0;
    double circumference = 0;
};

// The sums over the merged outlines of the selected elements of the shown
// layers, each board layer composed as drawn. Error 124 when the selection
// is not shown, 125 without a selection, and a composites question; those
// and a failed outline give 0.
AREA_AND_CIRCUMFERENCE SelectionAreaAndCircumference();

// For each merged group: a point inside it, its area in square display units
// and its circumference in display units, joined by ", "; empty without one.
std::string AreaAndCircumferenceOfSelection();

// Command 33405 and its script member: recorded, the area and circumference
// said in the status bar; the area in square display units.
double CopperAreaOfSelection();

} // namespace kv::view
