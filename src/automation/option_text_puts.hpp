#pragma once

#include "automation/option_texts.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// The inverses of the option texts: each reads what its text builder writes
// (keys may be abbreviated). Items are applied as they are read, so a failing
// item leaves the ones before it in place; error 136 quotes it. The separator
// is the calling object's list separator.

// Left and Right take 0..digitLimit digits.
bool ParseGerberFormatText(std::string_view separator, std::string_view text,
                           GERBER_DATA_FORMAT& format, int digitLimit);
// Every item is keyword=value.
bool ParseDrillExportOptionsText(std::string_view separator, std::string_view text,
                                 std::uint8_t& options);
bool ParseRoutExportOptionsText(std::string_view separator, std::string_view text,
                                std::uint8_t& options);
// DCode takes 10..99899; "Zero-length Draws" takes Ignore or Make pads.
bool ParseHPGLOptionsText(std::string_view separator, std::string_view text, std::int32_t& dcode,
                          std::uint8_t& flags);

inline constexpr std::uint16_t kDrcOutputReport = 0x0400;
inline constexpr std::uint16_t kDrcInFrameOnly = 0x0800;
inline constexpr std::uint16_t kDrcCheckWithinNet = 0x4000;
inline constexpr std::uint16_t kDrcDisplayFile = 0x8000;

struct DRC_RUN_OPTIONS {
    std::uint16_t word = 0;
    std::int32_t maxErrors = 0;
    bool polygonsAsPads = false;
};
// An item without a value is passed over.
bool ParseDrcRunOptionsText(std::string_view separator, std::string_view text,
                            DRC_RUN_OPTIONS& options);

// These report nothing: what they do not know falls back as stated.
// True (zero-length) for a text beginning with z.
bool ParseIsolatedD01Text(std::string_view text);
// a: 1 (Ask), p: 0 (Pads), else 2 (Ignore).
int ParseZeroLengthDrawText(std::string_view text);
// "CW"/"CCW" set or clear bit 0 of the options; "Primitive" and "Aperture"
// store kind 0 and 1, "Automatic" is accepted; anything else is passed over.
void ParseAMRotationText(std::string_view text, std::uint8_t& rotationOptions, std::uint8_t& kind);

// 0 for a prefix of "Same" (the empty text too), else the leading integer. A
// number that is no layer table index (0..255) is error 158.
std::optional<int> ParseToolsDestinationLayerText(std::string_view text);

// The first count numbers of a list (a point 2, a box 4) in display units as
// database coordinates; empty when fewer are given or one of them is beyond
// the coordinate range.
std::optional<std::vector<std::int32_t>>
ParseScriptCoordinates(std::string_view separator, std::string_view text, std::size_t count);

} // namespace kv
