#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

class CAM_SETTINGS;

// Bits of the DRC rule word (the settings' kDrcRules, word 12 below).
enum DrcRuleBit : std::uint32_t {
    kDrcUnterminatedTraces = 0x0001,
    kDrcTraceToTraceGap = 0x0002,
    kDrcTraceToPadGap = 0x0004,
    kDrcPadToPadGap = 0x0008,
    kDrcCentrelineDisconnection = 0x0010,
    kDrcPadToPadContact = 0x0020,
    kDrcSoldermaskGap = 0x0040,
    kDrcAnnularRing = 0x0080,
    kDrcTraceIntersections = 0x0100,
    kDrcOutlineToCopper = 0x0200,
    kDrcTextReport = 0x0400,
    kDrcInsideFrameOnly = 0x0800,
    kDrcHistogramRun = 0x1000,
    kDrcSilkscreenToPad = 0x2000,
    kDrcGapsWithinSameNet = 0x4000,
    kDrcDisplayHistogram = 0x8000,
};

// The words of DRC_PARAMETERS: the settings' fourteen consecutive words from
// the trace-to-trace gap, the silkscreen choice and the mask-to-mask gap.
enum DrcWord : std::size_t {
    kDrcWordTraceToTrace = 0,
    kDrcWordTraceToPad = 1,
    kDrcWordPadToPad = 2,
    kDrcWordOutline = 3,
    kDrcWordDrillOther = 4,
    kDrcWordDrillPlane = 5,
    kDrcWordPadToMask = 6,
    kDrcWordTraceToMask = 7,
    kDrcWordDrillOuter = 8,
    kDrcWordDrillThermal = 9,
    kDrcWordReserved = 10,
    kDrcWordMaxErrors = 11,
    kDrcWordRules = 12,
    kDrcWordSilkscreen = 13,
    kDrcWordSilkscreenAgainst = 14,
    kDrcWordMaskToMask = 15,
};
inline constexpr std::size_t kDrcParameterWords = 16;

// What every DRC engine is given; lengths in the engine's unit.
struct DRC_PARAMETERS {
    std::array<std::int32_t, kDrcParameterWords> words{};

    std::int32_t operator[](DrcWord word) const { return words[word]; }
    std::int32_t& operator[](DrcWord word) { return words[word]; }
    std::uint32_t Rules() const { return static_cast<std::uint32_t>(words[kDrcWordRules]); }
    bool Has(DrcRuleBit bit) const { return (Rules() & bit) != 0; }
    void SetRule(DrcRuleBit bit, bool on);

    friend bool operator==(const DRC_PARAMETERS&, const DRC_PARAMETERS&) = default;
};

// The DRC block of the settings with its lengths (every word but the
// reserved one, the error limit, the rules and the silkscreen choice)
// multiplied by engineUnitsPerDatabaseUnit and rounded half away from zero.
DRC_PARAMETERS DrcParametersFromSettings(const CAM_SETTINGS& settings,
                                         double engineUnitsPerDatabaseUnit);
// The vector engine's unit: the database value over the resolution factor.
DRC_PARAMETERS VectorEngineDrcParameters(const CAM_SETTINGS& settings);

} // namespace kv
