#pragma once

#include <cstdint>

namespace kv::QXT {

// The layer types the component operations read and make. A side is 0 for
// the upper and 1 for the lower side; the lower type of each pair is the
// upper one plus 1.
enum ComponentLayerType : std::uint8_t {
    kCopperLayerType = 5,
    kSoldermaskLayerType = 9,
    kPasteLayerType = 11,
    kOtherLayerType = 33,
    kStencilLayerType = 146,
    kComponentLayerType = 148,
};

constexpr std::uint8_t TypeOfSide(ComponentLayerType upper, int side) {
    return static_cast<std::uint8_t>(upper + side);
}

constexpr const char* SideWord(int side) {
    return side == 0 ? "upper" : "lower";
}

} // namespace kv::QXT
