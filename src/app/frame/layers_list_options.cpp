/*
 * Reads and writes the list's font and option bits directly in the settings record, with no copy
 * kept here.
 */
#include "app/frame/layers_list_options.hpp"

#include "job/settings/cam_settings.hpp"

namespace kv {

ListFontChoice GetListFont() {
    ListFontChoice font{CamSettings().Text(kListFontFace), CamSettings().Get(kListFontHeight)};
    // Face and height fall back separately: a stored height of -16 without a face gives Verdana at
    // -16.
    if (font.face.empty()) {
        font.face = kDefaultListFontFace;
    }
    if (font.height == 0) {
        font.height = kDefaultListFontHeight;
    }
    return font;
}

void SetListFont(const ListFontChoice& font) {
    CamSettings().SetText(kListFontFace, font.face);
    CamSettings().Set(kListFontHeight, font.height);
}

bool LayersListOption(std::uint8_t bit) {
    return (CamSettings().Get(kLayersListOptions) & bit) != 0;
}

void SetLayersListOption(std::uint8_t bit, bool on) {
    // The byte is read first so that the other options survive: 0x05 with bit 0x02 switched on
    // becomes 0x07.
    const std::uint8_t value = CamSettings().Get(kLayersListOptions);
    CamSettings().Set(kLayersListOptions,
                      static_cast<std::uint8_t>(on ? value | bit : value & ~bit));
}

} // namespace kv
