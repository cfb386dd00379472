#pragma once

#include "io/svg/svg_writer.hpp"

#include <string>

namespace kv {

class EXPORT_RUN;

// The visible layers with data as SVG: one layer as its detailed image; several
// as one image of their merged outlines at opacity 0.6, or with separateFiles
// one detailed image "Layer<n>.svg" per layer zipped into the path with the
// extension "zip". Every image goes through the run's export files, so a
// failed write leaves no file and an existing target its bytes. False for an
// empty path and for a failed or stopped run (the failure reported); true
// otherwise, also after "No visible layers with data".
bool ExportSVG(EXPORT_RUN& run, const std::string& path, bool separateFiles, bool whiteBackground,
               const SVG_LAYER_COLOURS& colours);

} // namespace kv
