#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Lengths of an environment file: inches, or centimetres in a metric file,
// against the database's units and resolution.
struct ENV_UNITS {
    double factor = 1.0;
    int decimals = 6;

    static ENV_UNITS ForFile(bool metricFile);
    // The file value of a database length.
    double ToFile(std::int32_t length) const;
    // "%.*f" with trailing zeros and point removed.
    std::string LengthText(std::int32_t length) const;
    // A file value in database units, rounded half away from zero and kept
    // within the database's coordinate range.
    std::int32_t FromFile(double value) const;
    // A version 1 size in thousandths of the file unit.
    std::int32_t FromThousandths(double value) const;
};

inline constexpr std::uint8_t kEnvDrillLayerType = 2;
// The version 3 layer flag that stands for the drill layer type.
inline constexpr std::uint8_t kEnvDrillFlag = 0x10;
// The data word of an N shape holding its tool type.
inline constexpr std::uint8_t kEnvToolTypeTag = 0x80;

// Before the name of a custom aperture that stands for an MDA subfigure.
inline constexpr std::string_view kEnvSubfigureMark = "<Subfigure>";

// Not empty, not starting with "<", without "*" or "?": a name that a custom
// aperture file can be found by.
bool EnvIsPlainCustomName(std::string_view name);

// Which dimensions of a shape kind the file gives as plain numbers.
bool EnvPlainX(int kind);
bool EnvPlainY(int kind);

} // namespace kv
