/*
 * Gives typed access by byte offset to the settings image. The numeric accessors and Block check
 * their range first, then convert from or to little-endian or hand out a view; Text and SetText
 * work on such a view. CamSettings() holds the program's shared record, built with its defaults on
 * first use.
 */
#include "job/settings/cam_settings.hpp"

#include "foundation/containers/little_endian.hpp"

#include <algorithm>
#include <stdexcept>

namespace kv {

namespace {

// The image's bytes at [offset, offset + width), refused beyond its end.
void CheckSettingsRange(std::size_t offset, std::size_t width) {
    // Written as a subtraction so that a huge width cannot wrap the sum. In a 3104-byte image,
    // offset 3100 with width 8 is refused because 8 exceeds the 4 bytes left.
    if (offset > kSettingsSize || width > kSettingsSize - offset) {
        throw std::out_of_range("settings field beyond the record");
    }
}

} // namespace

CAM_SETTINGS::CAM_SETTINGS() {
    // The defaults must come first, as the NC export block is made from the image's fields.
    InitSettingsDefaults();
    LoadNcExportFormat();
}

std::uint8_t CAM_SETTINGS::U8(std::size_t offset) const {
    CheckSettingsRange(offset, 1);
    return bytes_[offset];
}

std::uint16_t CAM_SETTINGS::U16(std::size_t offset) const {
    CheckSettingsRange(offset, 2);
    return LoadLe16(&bytes_[offset]);
}

std::uint32_t CAM_SETTINGS::U32(std::size_t offset) const {
    CheckSettingsRange(offset, 4);
    return LoadLe32(&bytes_[offset]);
}

double CAM_SETTINGS::F64(std::size_t offset) const {
    CheckSettingsRange(offset, 8);
    return LoadLeDouble(&bytes_[offset]);
}

void CAM_SETTINGS::SetU8(std::size_t offset, std::uint8_t value) {
    CheckSettingsRange(offset, 1);
    bytes_[offset] = value;
}

void CAM_SETTINGS::SetU16(std::size_t offset, std::uint16_t value) {
    CheckSettingsRange(offset, 2);
    StoreLe16(&bytes_[offset], value);
}

void CAM_SETTINGS::SetU32(std::size_t offset, std::uint32_t value) {
    CheckSettingsRange(offset, 4);
    StoreLe32(&bytes_[offset], value);
}

void CAM_SETTINGS::SetF64(std::size_t offset, double value) {
    CheckSettingsRange(offset, 8);
    StoreLeDouble(&bytes_[offset], value);
}

std::string CAM_SETTINGS::Text(SETTINGS_BLOCK block) const {
    const auto bytes = Block(block);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

void CAM_SETTINGS::SetText(SETTINGS_BLOCK block, std::string_view text) {
    const auto bytes = Block(block);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    // An empty block has no room for a NUL, and its size minus 1 would wrap to a huge length. A
    // block of 8 bytes takes at most 7 characters, and the clearing above supplies the NUL.
    if (!bytes.empty()) {
        const std::size_t length = std::min(text.size(), bytes.size() - 1);
        std::copy_n(text.begin(), length, bytes.begin());
    }
}

std::span<const std::uint8_t> CAM_SETTINGS::Block(SETTINGS_BLOCK block) const {
    CheckSettingsRange(block.offset, block.size);
    return std::span<const std::uint8_t>(bytes_).subspan(block.offset, block.size);
}

// The span points into the record itself: writes through it change the image at once, and it must
// not outlive the record.
std::span<std::uint8_t> CAM_SETTINGS::Block(SETTINGS_BLOCK block) {
    CheckSettingsRange(block.offset, block.size);
    return std::span<std::uint8_t>(bytes_).subspan(block.offset, block.size);
}

// The pointer leads into this record's image, so it shows later changes of the field and is valid
// only while the record lives.
const std::int8_t* CAM_SETTINGS::DisplayUnitsField() const {
    // Reading an unsigned byte through its signed type is allowed aliasing.
    return reinterpret_cast<const std::int8_t*>(&bytes_[settings::kDisplayUnits.offset]);
}

std::int32_t CAM_SETTINGS::GetPolygonsExportValue() const {
    return Get(settings::kPolygonsFilledWithTraces) == 0 ? 0 : Get(settings::kPolygonFillDCode);
}

CAM_SETTINGS& CamSettings() {
    static CAM_SETTINGS record;
    return record;
}

} // namespace kv
