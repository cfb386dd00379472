#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kv {

// Layer types 0-151 with their three-letter codes ("SIG", "GD1", "P01", ...).
std::string LayerTypeAbbreviation(int type);
// The type of a code or name, ignoring case; -1 when none.
int ParseLayerType(std::string_view text);
bool IsDrillLayerType(int type);
bool IsViaLayerType(int type);
bool IsPlaneLayerType(int type);
bool IsRoutLayerType(int type);
bool IsUpperSideLayerType(int type);

// The board layers a via layer joins; absent is {0x7FFFFFFF, 0x80000000}.
struct DrillSpan {
    std::int32_t from = 0x7FFFFFFF;
    std::int32_t to = INT32_MIN;

    bool operator==(const DrillSpan&) const = default;
};

// Length of a leading "L<n>[ -_]*L<n>" prefix (blanks before it counted); -1.
int DrillSpanPrefixLength(std::string_view name);
DrillSpan ParseDrillSpanName(std::string_view name, int type);
// Puts "L%dL%d " in front of the name, replacing an old prefix; false when
// to is not greater than from.
bool SetDrillSpanName(std::string& name, const DrillSpan& span);
std::string RemoveDrillSpanPattern(std::string_view text);

// The members of a layer entry that need only its name, flag byte (0x01
// visible), board-layer number (255 none) and type.
bool HasDefaultLayerAttributes(std::uint8_t flags, std::uint8_t type, std::uint8_t boardLayer,
                               int layer);
void ResetLayerAttributes(std::uint8_t& flags, std::uint8_t& type, std::uint8_t& boardLayer,
                          int layer);
// Takes the span into the name and makes the layer a via layer; nothing
// changes when the span is refused.
bool SetLayerDrillSpan(std::string& name, std::uint8_t& type, const DrillSpan& span);
std::string LayerNameWithoutDrillSpan(std::string_view name, int type);
std::string LayerNameKey(std::string_view name, int type, bool lowerCase);

// Layer-type keywords of layer files and automation to layer types, walked
// in text order (BoardOutline first, Via last).
using LayerTypeKeywordMap = std::map<std::string, int>;
LayerTypeKeywordMap MakeLayerTypeKeywordMap();

// The layer type guessed from a file's extension or name; 255 when unknown.
int LayerTypeFromFileName(std::string_view path);

} // namespace kv
