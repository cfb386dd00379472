#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <string>

namespace kv {

class EXPORT_RUN;
struct SET_OF_SMALL_INTS;

// Writes the layers as one GDS-TXT library "lib" with one structure "cell":
// every polygon (outlines and holes alike) a BOUNDARY of its layer's number,
// arcs turned into chords of the sagitta, outlines clockwise and holes
// counter-clockwise; a step-and-repeat block's contents once per copy. The
// selection is dropped first. "Exported %s" once the file is in place; false
// when it could not be written (error 25) or the run stopped, the target then
// untouched.
bool WriteGDSText(EXPORT_RUN& run, const std::string& path, const SET_OF_SMALL_INTS& layers,
                  const DIM_UNITS& sagitta);

} // namespace kv
