/*
 * Builds the word block the DRC engines take from the settings: it copies the words, then converts
 * those that hold lengths to the engine's unit. The error limit, the rules and the silkscreen
 * choice pass unchanged.
 */
#include "checks/drc/drc_parameters.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

namespace {

bool IsLengthWord(std::size_t word) {
    return word != kDrcWordReserved && word != kDrcWordMaxErrors && word != kDrcWordRules &&
           word != kDrcWordSilkscreenAgainst;
}

} // namespace

void DRC_PARAMETERS::SetRule(DrcRuleBit bit, bool on) {
    const std::uint32_t rules = on ? Rules() | bit : Rules() & ~static_cast<std::uint32_t>(bit);
    words[kDrcWordRules] = static_cast<std::int32_t>(rules);
}

DRC_PARAMETERS DrcParametersFromSettings(const CAM_SETTINGS& settings,
                                         double engineUnitsPerDatabaseUnit) {
    DRC_PARAMETERS parameters;
    // Relies on these settings lying next to each other as 32-bit words in DrcWord order: word 12,
    // the rules, is read 48 bytes after the trace-to-trace gap.
    for (std::size_t word = 0; word <= kDrcWordSilkscreen; ++word) {
        parameters.words[word] = settings.Get(SETTINGS_FIELD<std::int32_t>{
            settings::kDrcTraceToTrace.offset + word * sizeof(std::int32_t)});
    }
    parameters.words[kDrcWordSilkscreenAgainst] = settings.Get(settings::kDrcSilkscreenAgainst);
    parameters.words[kDrcWordMaskToMask] = settings.Get(settings::kDrcMaskToMask);
    for (std::size_t word = 0; word < kDrcParameterWords; ++word) {
        if (IsLengthWord(word)) {
            parameters.words[word] = RoundToInt(static_cast<double>(parameters.words[word]) *
                                                engineUnitsPerDatabaseUnit);
        }
    }
    return parameters;
}

DRC_PARAMETERS VectorEngineDrcParameters(const CAM_SETTINGS& settings) {
    // At a resolution factor of 10 a gap of 130 database units becomes 13. The 1.0 keeps the
    // division from being done in whole numbers.
    return DrcParametersFromSettings(settings, 1.0 / ResolutionFactor());
}

} // namespace kv
