// Any bytes read as a custom DFM parameters file over the factory values: a
// read that succeeds holds only lengths within the coordinate range and a
// ratio within 0..1, and its own file reads back; one that fails says why in
// one of the reader's texts.
#include "board/engine_services.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/params/dfm_parameters_file.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "job/settings/cam_settings.hpp"

#include <string>

namespace {

bool LengthInRange(const kv::DIM_UNITS& dim) {
    const std::int32_t database = dim.ToDatabase();
    return database >= 0 && database <= kv::kMaxCoordinate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        // Lengths are written in the display units, at the inch database's
        // resolution.
        static const std::int8_t inch = kv::kUnitsInch;
        kv::BindDisplayUnits(&inch);
        kv::SetResolutionFactor(100);
        kv::SetDisplayUnits(kv::kUnitsInch);
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::DFM_PARAMETERS base = kv::LoadDFMParameters(kv::CAM_SETTINGS());
    const kv::DFM_PARAMETERS_READ read =
        kv::ParseDFMParametersFile(kv::fuzz::TextOf(data, size), base);
    if (!read.parameters) {
        KV_FUZZ_CHECK(
            read.error == "This is not a Tessaralon DFM parameters file" ||
            read.error == "Expecting more data" ||
            (read.error.starts_with("Line ") && read.error.ends_with(" is out of range")));
        return 0;
    }
    const kv::DFM_PARAMETERS& p = *read.parameters;
    KV_FUZZ_CHECK(p.acidTrapAspectRatio >= 0 && p.acidTrapAspectRatio <= 1);
    for (const kv::DIM_UNITS* dim :
         {&p.spacingViolation, &p.spacingSameAny, &p.widthViolation, &p.sliverViolation,
          &p.drillClearanceNonplated, &p.minDrillSize, &p.minThermalSpoke, &p.minSoldermaskWidth,
          &p.holeSpacing, &p.holeSpacingLarge, &p.hsDiamLarge}) {
        KV_FUZZ_CHECK(LengthInRange(*dim));
    }
    for (const std::int32_t length :
         {p.openAcidTrap, p.closedAcidTrap, p.acidTrapCorrectionSwell, p.annularRingOuter,
          p.annularRingPlane, p.drillClearanceOuter, p.drillClearanceInner}) {
        KV_FUZZ_CHECK(length >= 0 && length <= kv::kMaxCoordinate);
    }
    KV_FUZZ_CHECK(kv::ParseDFMParametersFile(kv::FormatDFMParametersFile(p), base).parameters);
    return 0;
}
