#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "edit/flash/library_parameters.hpp"
#include "edit/flash/shape_library.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

// One conversion run of the library's active entries.
struct LIBRARY_RUN {
    // The layers searched, in ascending order.
    SET_OF_SMALL_INTS layers;
    std::uint8_t options = kLibraryAutoCentres;
    std::int8_t oldShapesMode = kOldShapesDelete;
    // Where old shapes of the first searched layer go in mode Transfer.
    int transferLayer = 1;
    // The first layer for new shapes, one further after each layer that got
    // some; 0 puts them in each old shape's own layer.
    int destinationLayer = 0;
    // Database units.
    std::int32_t tolerance = 0;
    // Only elements inside the installed area count.
    bool insideArea = false;
    // A new D-code of no size takes the shape fitted to the old one.
    bool setNewDimensions = false;
    // The layers new shapes may go to are emptied first (with a
    // destination layer only).
    bool clearDestination = false;
    // The old shape is the framed pad: messages say "in frame".
    bool frameModel = false;
};

struct LIBRARY_RUN_RESULT {
    int found = 0;
    // The standard aperture fitted to the last old shape file.
    DC_SHAPE fitted;
    // Where that shape's centre lies from its origin (with automatic
    // centres; else (0, 0)).
    lPOINT modelCentre{0, 0};
};

// Sets each active entry's count to what the run found of it. Every
// occurrence of the entry's old shape (a shape file, in four orientations
// when asked, within the tolerance; or every flash of a D-code) in the
// layers is disposed of by the mode and gets the new shape (a flash of a
// D-code or a shape file's elements) at the place of the old shape's
// origin. Runs in the caller's edit step and commits the new elements; an
// error is reported and thrown, so that the step is taken back whole.
void ConvertActiveLibraryEntries(SHAPE_LIBRARY& library, const LIBRARY_RUN& run,
                                 LIBRARY_RUN_RESULT& result);

} // namespace kv
