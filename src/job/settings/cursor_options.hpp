#pragma once

#include <cstdint>

namespace kv {

class CAM_SETTINGS;

// The cursor options of the settings record: whether selection and alignment
// pick the end points of traces and outlines, and whether a tool click first
// snaps the crosshair to the closest active element within the tolerance.
bool AlignAtEndpoints(const CAM_SETTINGS& settings);
void SetAlignAtEndpoints(CAM_SETTINGS& settings, bool on);
bool AutoSnapToElement(const CAM_SETTINGS& settings);
void SetAutoSnapToElement(CAM_SETTINGS& settings, bool on);
// Database units.
std::int32_t SnapTolerance(const CAM_SETTINGS& settings);
void SetSnapTolerance(CAM_SETTINGS& settings, std::int32_t tolerance);

} // namespace kv
