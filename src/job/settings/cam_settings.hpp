#pragma once

#include "job/settings/settings_fields.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

// The settings record: every option the user sets in dialogs and the few
// values kept between runs, as the 3104-byte little-endian image that the
// settings file stores whole, header included. Fields are read and written
// by offset; an access beyond the image throws std::out_of_range.
//
// Beside the image it owns the live NC export block, the format and options
// the NC writers read while the program runs; the image keeps copies of some
// of its fields, which the settings file saves.
class CAM_SETTINGS {
public:
    // A record holding every default (InitSettingsDefaults), its NC export
    // block made from them.
    CAM_SETTINGS();

    // Stores every default, header included. The rout-tab lengths follow the
    // resolution factor in force.
    void InitSettingsDefaults();
    // Refills the palette index of each layer type with the type's default.
    void ResetLayerTypeColors();

    std::uint8_t U8(std::size_t offset) const;
    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    double F64(std::size_t offset) const;
    void SetU8(std::size_t offset, std::uint8_t value);
    void SetU16(std::size_t offset, std::uint16_t value);
    void SetU32(std::size_t offset, std::uint32_t value);
    void SetF64(std::size_t offset, double value);

    template <typename T>
    T Get(SETTINGS_FIELD<T> field) const;
    template <typename T>
    void Set(SETTINGS_FIELD<T> field, const T& value);

    // The text of a char[n] field, up to its NUL or its end.
    std::string Text(SETTINGS_BLOCK block) const;
    // Stores the text cut to leave room for its NUL; the rest of the buffer
    // is cleared.
    void SetText(SETTINGS_BLOCK block, std::string_view text);
    std::span<const std::uint8_t> Block(SETTINGS_BLOCK block) const;
    std::span<std::uint8_t> Block(SETTINGS_BLOCK block);

    std::span<const std::uint8_t, kSettingsSize> Image() const { return bytes_; }
    std::span<std::uint8_t, kSettingsSize> Image() { return bytes_; }

    // The live display-units byte, bound with BindDisplayUnits.
    const std::int8_t* DisplayUnitsField() const;

    // 0 when the Gerber export's polygons-filled-with-traces flag is off,
    // else the D-code for the fill.
    std::int32_t GetPolygonsExportValue() const;

    std::span<const std::uint8_t, kNcExportFormatSize> NcExportFormat() const { return ncExport_; }
    std::span<std::uint8_t, kNcExportFormatSize> NcExportFormat() { return ncExport_; }
    // Rebuilds the NC export block from its initial values and the image's
    // copies of its fields, as a load does.
    void LoadNcExportFormat();
    // Copies the block's kept fields into the image, as a save does.
    void SaveNcExportFormat();

    friend bool operator==(const CAM_SETTINGS&, const CAM_SETTINGS&) = default;

private:
    std::array<std::uint8_t, kSettingsSize> bytes_{};
    std::array<std::uint8_t, kNcExportFormatSize> ncExport_{};
};

template <typename T>
T CAM_SETTINGS::Get(SETTINGS_FIELD<T> field) const {
    const std::size_t at = field.offset;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        return U8(at);
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return static_cast<std::int8_t>(U8(at));
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return U16(at);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return U32(at);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return static_cast<std::int32_t>(U32(at));
    } else if constexpr (std::is_same_v<T, double>) {
        return F64(at);
    } else if constexpr (std::is_same_v<T, DIM_UNITS>) {
        return DIM_UNITS(F64(at), static_cast<std::int32_t>(U32(at + 8)));
    } else {
        static_assert(std::is_same_v<T, lRECT>, "no settings field of this type");
        return lRECT{static_cast<std::int32_t>(U32(at)), static_cast<std::int32_t>(U32(at + 4)),
                     static_cast<std::int32_t>(U32(at + 8)),
                     static_cast<std::int32_t>(U32(at + 12))};
    }
}

template <typename T>
void CAM_SETTINGS::Set(SETTINGS_FIELD<T> field, const T& value) {
    const std::size_t at = field.offset;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        SetU8(at, value);
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        SetU8(at, static_cast<std::uint8_t>(value));
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        SetU16(at, value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        SetU32(at, value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        SetU32(at, static_cast<std::uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        SetF64(at, value);
    } else if constexpr (std::is_same_v<T, DIM_UNITS>) {
        SetF64(at, value.value);
        SetU32(at + 8, static_cast<std::uint32_t>(value.units));
    } else {
        static_assert(std::is_same_v<T, lRECT>, "no settings field of this type");
        SetU32(at, static_cast<std::uint32_t>(value.minx));
        SetU32(at + 4, static_cast<std::uint32_t>(value.miny));
        SetU32(at + 8, static_cast<std::uint32_t>(value.maxx));
        SetU32(at + 12, static_cast<std::uint32_t>(value.maxy));
    }
}

// The one settings record of the program. UI thread only.
CAM_SETTINGS& CamSettings();

// The factory palette index of a layer type.
std::uint8_t DefaultLayerTypeColor(int type);

} // namespace kv
