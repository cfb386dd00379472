#pragma once

#include "job/settings/settings_fields.hpp"

#include <cstdint>
#include <string>

namespace kv {

// The Layers bar's option byte of the settings record.
inline constexpr SETTINGS_FIELD<std::uint8_t> kLayersListOptions{0x469};
// N, S and V act on the selected layer.
inline constexpr std::uint8_t kLayersListShortcutsBit = 0x01;
// The layer's type code follows its name.
inline constexpr std::uint8_t kLayersListShowTypesBit = 0x02;
// A dragged layer is inserted only after a question.
inline constexpr std::uint8_t kLayersListAskBeforeInsertBit = 0x04;

// The list font: the height (negative: of the characters, in pixels) and
// face name of the user-interface font record.
inline constexpr SETTINGS_FIELD<std::int32_t> kListFontHeight{0x710};
inline constexpr SETTINGS_BLOCK kListFontFace{0x72C, 32};
inline constexpr std::int32_t kDefaultListFontHeight = -13;
inline constexpr const char* kDefaultListFontFace = "Verdana";

struct ListFontChoice {
    std::string face;
    std::int32_t height = kDefaultListFontHeight;
};
// The stored font; the default for a record that holds none.
ListFontChoice GetListFont();
void SetListFont(const ListFontChoice& font);

bool LayersListOption(std::uint8_t bit);
void SetLayersListOption(std::uint8_t bit, bool on);

} // namespace kv
