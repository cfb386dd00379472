#pragma once

#include "convert/polygon_operations.hpp"

#include <cstdint>
#include <functional>

namespace kv {

class Job;

// The engines of the special modules, the polygon conversions, the netlist
// and the text font that later subsystems provide. The subsystem that owns an
// engine installs it; while one is empty its commands stay disabled. Tests
// install recording fakes.
struct MODULE_ENGINES {
    // Special modules, each with its own property sheet.
    std::function<void()> runFilleting;
    std::function<void()> runTracePadOverlap;
    std::function<void()> deletePadsVector;
    std::function<void()> runSnapToPadmaster;
    // The copper pour (33049..33053) or venting (33054..33060) the id names.
    std::function<void(int id)> runPolygonFill;
    std::function<void(int id)> runVenting;
    std::function<void()> generatePolygonOutlines;

    // The selection conversion of an operation number with its argument.
    std::function<CONVERSION_COUNTS(int operation, std::int32_t argument)> convertSelection;
    // Which operations that engine runs; empty: all of them.
    std::function<bool(int operation)> convertsOperation;
    // The parameter dialogs of the conversions that own them; true on OK.
    std::function<bool()> askArcsToChords;
    std::function<bool()> askRoundChamfers;
    std::function<bool()> runSkeletonDialog;

    std::function<void()> extractNetlistVector;
    // Widens the gaps between pads to the spacing (database units).
    std::function<void(std::int32_t spacing)> enforcePadSpacing;
    // Text font definitions to and from the job's elements; they throw on
    // failure.
    std::function<void(int font)> downloadTextFont;
    std::function<void(int font)> updateTextFont;

    // Ends the job's net compare errors record and closes its browser.
    std::function<void(Job& job)> deleteNetCompareResult;

    // The dragged outline view tool: mode 1 starts it with a round brush of
    // the width (database units), 2 with a square one; 0 ends it when it is
    // the active tool.
    std::function<void(int mode, std::int32_t width)> showDraggedOutline;
};
// Program-wide; UI thread only.
MODULE_ENGINES& ModuleEngines();

} // namespace kv
