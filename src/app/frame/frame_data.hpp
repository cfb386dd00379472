#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv {

struct FRAME_DATA_REQUEST {
    SET_OF_SMALL_INTS layers;
    std::int32_t marginX = 0;
    std::int32_t marginY = 0;
    // The elements' apertures count (the filled display).
    bool withAperture = false;
    // Scratch elements count too.
    bool withScratch = false;
};

// Records FrameAllData; the extent of the layers' data grown by the margins
// becomes the frame. Error 144 and false when the layers hold no data.
bool FrameAllData(view::VIEW_STATE& view, const FRAME_DATA_REQUEST& request);

// The centre of the box of the layers' elements inside the frame (all of an
// element inside, or touching it when crossing counts); the frame's centre
// when there is none.
lPOINT FramedDataCentre(const SET_OF_SMALL_INTS& layers, const lRECT& frame, bool crossing);

// The cursor to the framed data's centre of the layers; a null frame is
// refused with "Frame is null. Please create a non-null frame around
// elements" (false).
bool CenterOnFramedData(view::VIEW_STATE& view, const SET_OF_SMALL_INTS& layers);
// Records CenterDataInFrame and moves the layers so that their framed data's
// centre lands on the frame's centre, one edit step; then shows that centre.
bool CenterDataInFrame(view::VIEW_STATE& view, const SET_OF_SMALL_INTS& layers);

} // namespace kv
