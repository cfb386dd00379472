#pragma once

#include "edit/flash/library_parameters.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>

namespace kv {

class CAM_SETTINGS;
class Job;
struct REMEMBERED_OPTIONS;

// The settings of the library's runs: the settings record's and those the
// program keeps for its run.
struct DRAWN_PADS_SETUP {
    std::int32_t dcode = 201;
    // Database units.
    std::int32_t tolerance = 0;
    std::uint8_t options = kLibraryAutoCentres;
    std::int8_t oldShapesMode = kOldShapesDelete;
    bool useFirstUnused = true;
    int transferLayer = 1;
    std::string newLayerText = "All";
    bool saveMilestone = false;
};
DRAWN_PADS_SETUP ReadDrawnPadsSetup(const CAM_SETTINGS& settings,
                                    const REMEMBERED_OPTIONS& remembered);
void StoreDrawnPadsSetup(const DRAWN_PADS_SETUP& setup, CAM_SETTINGS& settings,
                         REMEMBERED_OPTIONS& remembered);
// "DrawnPadsSetupOldShapes", "DrawnPadsSetupOptions", "DrawnPadsSetupDCode".
void RecordDrawnPadsSetupStatements(const DRAWN_PADS_SETUP& setup);
// 0 for a text starting with 'A' (either case), else its number.
int LayerOfLayerText(const std::string& text);

// Where the framed pad is and what the run does with it.
struct DRAWN_PAD_RECORDING {
    lRECT frame{0, 0, 0, 0};
    // The shape file's origin.
    lPOINT cursor{0, 0};
    // The layers searched; an autorecording searches the current one only.
    SET_OF_SMALL_INTS layers;
    bool addToLibrary = false;
    bool setNewDimensions = false;
    bool clearDestination = false;
    // Single Shape: the layer page's first destination layer (0: each old
    // shape's own layer).
    int firstDestinationLayer = 0;
};

// Writes the framed elements of the current layer as a shape file and runs
// the library with it as the only active entry (entry 0, or for an
// autorecording the first free or a new entry, whose new shape is a D-code
// numbered from its position and whose old shapes are highlighted). An
// autorecorded shape is kept in the data folder's "shapes" folder under a
// name of its fitted size and kind, made unique, never over another file.
// True when the run finished.
bool RecordDrawnPadShape(Job& job, const DRAWN_PAD_RECORDING& recording);

// Every active entry over the layers; "No entries in library" when empty.
bool ConvertDrawnPadsFromLibrary(const SET_OF_SMALL_INTS& layers, const lRECT& frame);

// The framed elements of the current layer as a shape file with its origin
// at the cursor; the number of elements written, -1 after an error.
int StoreShapeFile(Job& job, const std::string& path, const lRECT& frame, lPOINT cursor);
// The shape file's elements into the current layer, its origin at the cursor.
bool LoadShapeFile(Job& job, const std::string& path, lPOINT cursor);

// The parameters file: written beside the target and renamed into place;
// read whole and taken only when all of it could be read, so that a bad file
// leaves the library and settings as they were (error 33).
bool SaveDrawnPadsParameters(const std::string& path);
bool LoadDrawnPadsParameters(const std::string& path);

} // namespace kv
