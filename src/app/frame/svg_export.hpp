#pragma once

#include <string>
#include <string_view>

namespace kv {

class Job;

inline constexpr std::string_view kNoVisibleLayersText = "No visible layers with data";

// Where the SVG commands write: one SVG file, or a zip archive of one file
// per layer.
struct SVG_TARGET {
    bool zip = false;
    std::string filterName;
    std::string extension;
    std::string defaultName;
};

int CountVisibleLayersWithData();
// A zip archive only for one file per layer of more than one layer; the
// default name follows the job's title ("<title>.svg", "<title>_svg.zip").
SVG_TARGET SvgTargetFor(bool perLayer, int layersWithData, std::string_view jobTitle);
// The writer is installed and a layer holds elements.
bool CanSaveVisibleSvg();
// Records SaveToSVG and writes the visible layers; false while no writer is
// installed (nothing recorded then) or when the write failed.
bool SaveVisibleSvgTo(Job& job, const std::string& path, bool perLayer, bool whiteBackground);

} // namespace kv
