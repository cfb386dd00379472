#pragma once

#include "foundation/text/macro_args.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// The option texts the option properties read back and the recorder writes:
// items joined by ", ", flags as keyword=True or keyword=False.

// A Gerber number format as the settings record keeps it.
struct GERBER_DATA_FORMAT {
    // 0x01 leading zeros omitted, 0x02 absolute, 0x04 metric, 0x08 360-degree arcs.
    std::uint8_t mode = 0;
    std::uint8_t integers = 0;
    std::uint8_t decimals = 0;
    // 0 ASCII, 1 EBCDIC, 2 EIA.
    std::uint8_t coding = 0;
};

inline constexpr std::uint8_t kGerberLeadingOmitted = 0x01;
inline constexpr std::uint8_t kGerberAbsolute = 0x02;
inline constexpr std::uint8_t kGerberMetric = 0x04;
inline constexpr std::uint8_t kGerberFullArcs = 0x08;

// The items every number-format text begins with, "Left=2, Right=4, Absolute,
// English, ASCII", of a number format's mode bits, digits left and digits
// right (the three-byte Gerber formats, or bytes 2-4 of an NC number format)
// and a coding 0 ASCII, 1 EBCDIC, 2 EIA (any other reads as ASCII).
MACRO_ARGS FormatNumberFormatItems(std::span<const std::uint8_t, 3> format, std::uint8_t coding);
// "Left=2, Right=4, Absolute, English, ASCII, Leading, Quadrant".
std::string GerberFormatText(const GERBER_DATA_FORMAT& format);
// The macro rotation direction ("CW" when bit 0 is set, else "CCW") and the
// kind ("Primitive" 0, "Aperture" 1, "Automatic" otherwise).
std::string AMRotationText(std::uint8_t rotationOptions, std::uint8_t kind);
std::string_view IsolatedD01Text(bool zeroLength);
// "Pads" 0, "Ask" 1, "Ignore" otherwise.
std::string_view ZeroLengthDrawText(int handling);

inline constexpr std::uint8_t kHpglIgnoreIp = 0x01;
inline constexpr std::uint8_t kHpglIsotropic = 0x02;
inline constexpr std::uint8_t kHpglZeroLengthPads = 0x04;
inline constexpr std::uint8_t kHpglAutoSelectTextDCode = 0x08;
inline constexpr std::uint8_t kHpglIgnorePolygonFills = 0x20;
std::string HPGLOptionsText(std::int32_t dcode, std::uint8_t flags);

inline constexpr std::uint8_t kDrillToolParameters = 0x01;
inline constexpr std::uint8_t kDrillBothXY = 0x02;
inline constexpr std::uint8_t kDrillStepRepeat = 0x10;
inline constexpr std::uint8_t kDrillTimeStamp = 0x20;
inline constexpr std::uint8_t kDrillUnitsLine = 0x40;
std::string DrillExportOptionsText(std::uint8_t options);

inline constexpr std::uint8_t kRoutG40 = 0x01;
inline constexpr std::uint8_t kRoutAllG = 0x10;
std::string RoutExportOptionsText(std::uint8_t options);

// The DRC run options (the report, frame, display and same-net bits of the
// rules word, the error limit, polygons as pads) as DRCSetupOptions reads them.
std::string DrcSetupOptionsText(std::uint16_t word, std::int32_t maxErrors, bool polygonsAsPads);

// A menu item text as a value: the part before the first tab, trailing dots
// and every '&' removed ("&1000 dpi" gives "1000 dpi").
std::string PlotterResolutionText(std::string_view menuText);

inline constexpr std::uint8_t kGerberExportKnockout = 0x04;
// The knockout margin in user units, 0.0 when knockout is off.
double KnockoutMarginValue(std::uint8_t exportOptions, std::int32_t margin, double unitFactor);
// Conversion mode 1 gives 0, 3 gives 1, 5 gives 2, any other 0.
int ConversionModeIndex(int mode);

} // namespace kv
