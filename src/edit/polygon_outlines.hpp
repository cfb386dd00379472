#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class CAM_SETTINGS;

// The option bits of Generate Polygon Outlines.
enum OutlinesFlag : std::uint8_t {
    kOutlinesClearDestination = 0x01,
    kOutlinesCurrentDCode = 0x02,
    kOutlinesTraces = 0x04,
    kOutlinesMilestone = 0x08,
    kOutlinesFTraces = 0x10,
    kOutlinesInsideFrame = 0x20,
};

// The options as the settings record keeps them: the margins are twice the
// growth on each side.
struct OUTLINES_SETTINGS {
    std::uint8_t flags = kOutlinesTraces;
    std::int32_t minimumSize = 0;
    std::int32_t xMargin2 = 0;
    std::int32_t yMargin2 = 0;
};

OUTLINES_SETTINGS OutlinesSettingsOf(const CAM_SETTINGS& record);
void StoreOutlinesSettings(CAM_SETTINGS& record, const OUTLINES_SETTINGS& settings);

// "TracesAlso=True, F=False, MinSize=0.01, XMargin=0.005, YMargin=0.005":
// lengths in the display units, the margins as the user gave them.
std::string OutlinesSettingsText(const OUTLINES_SETTINGS& settings);
// Reads such a text key by key into the settings ("DCode" is accepted and
// ignored); error 136 for an item it cannot read, the settings then as
// they were.
bool ParseOutlinesSettingsText(std::string_view text, OUTLINES_SETTINGS& settings);

// What a run works on.
struct OUTLINES_TARGET {
    SET_OF_SMALL_INTS layers;
    // The first destination layer; 0 writes each outline into its source
    // layer in place of its element.
    int destination = 0;
    std::int32_t currentDcode = 0;
    // The number the F D-codes are made from.
    std::int32_t fTraceDCode = 0;
};

// The pads, and with kOutlinesTraces the draws, arcs and routing paths, of
// each source layer replaced by (destination 0) or copied as their outlines
// grown by the margins, as polygons or F-trace contours; the first source
// layer that gives outlines writes into the destination, each next one into
// the layer after. One edit step, taken back whole on any error or cancel;
// the number of new elements, or -1.
int GeneratePolygonOutlines(const OUTLINES_SETTINGS& settings, const OUTLINES_TARGET& target);

} // namespace kv
