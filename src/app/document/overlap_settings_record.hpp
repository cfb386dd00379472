#pragma once

#include "edit/overlap/trace_pad_overlap.hpp"

namespace kv {

class CAM_SETTINGS;

// The trace/pad overlap settings as the settings record keeps them, and back.
OVERLAP_SETTINGS OverlapSettingsOf(const CAM_SETTINGS& record);
void StoreOverlapSettings(CAM_SETTINGS& record, const OVERLAP_SETTINGS& settings);

} // namespace kv
