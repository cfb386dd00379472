#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class EXPORT_RUN;
class Job;

// A hit, slot, arc or routing-path REGION as it lies in one step-and-repeat
// copy (XNC has no repeat codes).
struct XNC_PLACED_REGION {
    const REGION* region = nullptr;
    lPOINT offset{0, 0};
};

// The class key of a tool type on a layer: "plated" (plated and via tools),
// "rout" or "nonplated", with ".<first>-<last>" for a drill span, taken from
// the layer's name or, on a via layer without one, around its number.
std::string XncClassKey(std::uint8_t toolType, int layer);

// One XNC file of the REGIONs of one class, through the output file protocol
// (the run asks about an existing file). Compensated routing paths are
// written on their tool-centre line; one whose tool does not fit ends the
// export. False, leaving no partial file, after an error.
bool WriteXNCFile(EXPORT_RUN& run, const std::string& path,
                  const std::vector<XNC_PLACED_REGION>& regions, const std::string& key);

// One layer for the export driver, which has asked about `path`: a layer of
// one class to `path` with the extension "xnc", one of several classes to one
// file per class, the extension replaced by "<key>.xnc" (those files asked
// about before they are replaced). The names written are added to `written`;
// false after a write error the output file protocol reported. Throws the program's exception for a
// REGION without an NC tool, the user-cancel exception after a No; files written before stay.
bool WriteLayerAsXNC(Job& job, const std::string& path, int layer,
                     std::vector<std::string>& written);

// Every visible drill and rout layer into the folder, one file per class
// named "<title without extension>.<key>.xnc", then "Exported to folder".
// Throws "Non NC item found in layer %d", "No NC data found in visible
// layers" (nothing written), or the user-cancel exception after a No to an
// overwrite question (files written before stay).
std::vector<std::string> ExportXNC(Job& job, const std::string& folder, const std::string& title);

} // namespace kv
