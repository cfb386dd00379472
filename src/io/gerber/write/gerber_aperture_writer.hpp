#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct REGION;
struct DC_SHAPE;
class TEXT_CHANNEL;

// Helpers shared by the layer body and the aperture section of the Gerber
// writer.

// The cut width of holes cut into outlines: 0.00001 inch in database units.
std::int32_t HoleCutWidth();
// "%.*f" with trailing zeros removed, one digit kept after the point.
std::string TrimmedNumber(double value, int decimals);
// Whether the aperture can draw the region's kind: straight draws take round,
// polygon, square and rectangle apertures, arcs round and polygon ones.
bool IsApertureUsableForDraws(std::uint8_t regionKind, const DC_SHAPE& shape);
// A REGION keeps the index of its D-code record; this is its number.
std::int32_t DCodeNumber(const REGION& region);
// The primitive lines of the shape and the closing "*%" for the one-aperture
// macro file, in the database's own unit (millimetres in a metric database,
// else inches) with the GERBER Extended V2 defaults; the caller writes the
// macro name before it. False, nothing written, for a damaged primitive list.
bool WriteShapeMacroBodyStandalone(TEXT_CHANNEL& channel, const DC_SHAPE& shape);

} // namespace kv
