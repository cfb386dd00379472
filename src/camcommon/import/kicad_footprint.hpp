#pragma once

#include "camcommon/packages/package_info.hpp"

#include <map>
#include <string>
#include <string_view>

namespace kv::QXT {

class PackageList;

// One KiCad "(module" footprint as a package in millimetres: its copper pads
// as pins (canonical order), its front courtyard as the body outline (the
// pads' box when it has none). The reader looks at the first word of each
// line, as the KiCad writer puts every element on a line of its own. Throws
// std::runtime_error with the message on a bad file.
PackageInfoPtr ImportKicadFootprint(std::string_view text);

// Reads the file and merges its package into the list (MergePackages): the
// number added, 0 when a package of that name was there. Nothing is merged
// when the file fails.
std::int32_t ImportFootprintFile(PackageList& packages, const std::string& path,
                                 std::map<int, int>& indexMap);

// The pitch a footprint name states as "_P<digits>.<digits>mm"; 0 when none.
double PitchFromFootprintName(std::string_view name);

} // namespace kv::QXT
