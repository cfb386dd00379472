#pragma once

#include "convert/polygon_operations.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv {

class Job;

// The methods of the vector design-rule check.
enum class VectorDrcMethod { Vector = 1, Histogram = 2, ClearErrors = 3 };

// What the clip of a layer by the polygons of another is given.
struct CLIP_TO_POLYGONS {
    bool selectOutside = false;
    // Database units.
    std::int32_t margin = 0;
    int polygonLayer = 0;
    int inputLayer = 0;
    int outputLayer = 0;
    std::int32_t tolerance = 0;
};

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
    std::function<void()> generateSoldermask;

    // The selection conversion of an operation number with its argument.
    std::function<CONVERSION_COUNTS(int operation, std::int32_t argument)> convertSelection;
    // Which operations that engine runs; empty: all of them.
    std::function<bool(int operation)> convertsOperation;
    // The parameter dialogs of the conversions that own them; true on OK.
    std::function<bool()> askArcsToChords;
    // The routing paths' arcs-to-chords dialog on the rout record, for
    // Routing > Arcs To Chords (33470).
    std::function<bool()> askRoutArcsToChords;
    std::function<bool()> askRoundChamfers;
    std::function<bool()> runSkeletonDialog;

    // The vector netlist extraction with a script's options text (empty
    // from the menu); false after a failed run.
    std::function<bool(const std::string& options)> extractNetlistVector;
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

    // The design-rule checks; false after a failed run. A run leaves its
    // violations in the navigator's array. The raster check, or the contour
    // one:
    std::function<bool(bool contour)> runRasterDrc;
    std::function<bool(VectorDrcMethod method)> runVectorDrc;
    // The raster and contour netlist extractions; options is a script's
    // options text (empty from the menu).
    std::function<bool(bool lloydDoyle, const std::string& options)> extractNetlistRaster;
    std::function<bool(bool lloydDoyle, const std::string& options)> extractNetlistContour;
    // The raster netlist export: its message on success, none on failure.
    std::function<std::optional<std::string>(bool lloydDoyle, const std::string& options)>
        exportNetlistRaster;

    // The program's geometry file: every element of one read into the job,
    // or the listed layers (a layer-list text) written to one.
    std::function<bool(const std::string& path)> readGeometryFile;
    std::function<bool(const std::string& path, const std::string& layers)> writeGeometryFile;
    // The picked element as one record of that file.
    std::function<std::string()> pickedElementGeometryRecord;

    // The clip of the input layer by the polygon layer; its count. Throws on
    // failure.
    std::function<int(const CLIP_TO_POLYGONS& clip)> clipToPolygons;
};
// Program-wide; UI thread only.
MODULE_ENGINES& ModuleEngines();

} // namespace kv
