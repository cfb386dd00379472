/*
 * Copies the check parameters between the settings record and a DFM_PARAMETERS value.
 * VisitDFMFields pairs each settings field with its member and hands the pair to a visitor;
 * loading passes a visitor that reads the settings, storing one that writes them. No range is
 * checked here in either direction.
 */
#include "checks/params/dfm_parameters.hpp"

#include "job/settings/cam_settings.hpp"

namespace kv {

namespace {

// Each field of the value beside the settings field it mirrors; loading and
// storing walk the same list, so the two directions cannot drift apart.
template <typename Settings, typename Parameters, typename Visit>
void VisitDFMFields(Settings& record, Parameters& p, Visit visit) {
    namespace s = settings;
    // A new parameter needs a line in this list. Without one, loading leaves the member at its
    // initial value and storing never writes it, and neither gives an error. Each line stands
    // alone, so their order carries no meaning between fields.
    visit(record, s::kDfmOptions, p.options);
    visit(record, s::kDfmActiveRules, p.activeRules);
    visit(record, s::kSpacingViolationsOptions, p.spacingViolationsOptions);
    visit(record, s::kWidthViolationsOptions, p.widthViolationsOptions);
    visit(record, s::kDrillRules, p.drillRules);
    visit(record, s::kSpacingViolation, p.spacingViolation);
    visit(record, s::kSpacingSameAny, p.spacingSameAny);
    visit(record, s::kOpenAcidTrap, p.openAcidTrap);
    visit(record, s::kAcidTrapAspectRatio, p.acidTrapAspectRatio);
    visit(record, s::kClosedAcidTrap, p.closedAcidTrap);
    visit(record, s::kAcidTrapCorrectionSwell, p.acidTrapCorrectionSwell);
    visit(record, s::kWidthViolation, p.widthViolation);
    visit(record, s::kSliverViolation, p.sliverViolation);
    visit(record, s::kAnnularRingOuter, p.annularRingOuter);
    visit(record, s::kAnnularRingPlane, p.annularRingPlane);
    visit(record, s::kDrillClearanceOuter, p.drillClearanceOuter);
    visit(record, s::kDrillClearanceInner, p.drillClearanceInner);
    visit(record, s::kDrillClearanceNonplated, p.drillClearanceNonplated);
    visit(record, s::kMinDrillSize, p.minDrillSize);
    visit(record, s::kMinThermalSpoke, p.minThermalSpoke);
    visit(record, s::kMinSoldermaskWidth, p.minSoldermaskWidth);
    visit(record, s::kHoleSpacing, p.holeSpacing);
    visit(record, s::kHoleSpacingLarge, p.holeSpacingLarge);
    visit(record, s::kHsDiamLarge, p.hsDiamLarge);
    visit(record, s::kDfmErrorLimit, p.errorLimit);
    visit(record, s::kSoldermaskWeb, p.soldermaskWeb);
    visit(record, s::kInnerPadToMask, p.innerPadToMask);
    visit(record, s::kOuterCopperToMask, p.outerCopperToMask);
    visit(record, s::kTombstoneExcess, p.tombstoneExcess);
    visit(record, s::kTombstoneSilkscreen, p.tombstoneSilkscreen);
}

} // namespace

DFM_PARAMETERS LoadDFMParameters(const CAM_SETTINGS& settings) {
    DFM_PARAMETERS parameters;
    // The settings type is deduced as const here, so this direction cannot write to the record.
    // The field and value are generic because their types may differ from line to line.
    VisitDFMFields(settings, parameters, [](const CAM_SETTINGS& from, auto field, auto& value) {
        value = from.Get(field);
    });
    return parameters;
}

// Here the parameters are the const side. Each listed field is set, whether or not it has changed
// since it was loaded.
void StoreDFMParameters(const DFM_PARAMETERS& parameters, CAM_SETTINGS& settings) {
    VisitDFMFields(settings, parameters,
                   [](CAM_SETTINGS& to, auto field, const auto& value) { to.Set(field, value); });
}

} // namespace kv
