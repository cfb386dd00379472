#pragma once

#include "generate/mask/autoblob.hpp"

namespace kv {

class DispatchTable;

// The values the last Autoblob call set; its run reads them. Not saved.
AUTOBLOB_OPTIONS& ConsolidationOptions();

// GenerateSoldermask, SoldermaskSetupDCodes, SoldermaskSetupSwell and
// Autoblob: a value out of range reports error 136 quoting it (error 18 for
// the D code) and changes nothing.
void BindSoldermaskMembers(DispatchTable& table);

} // namespace kv
