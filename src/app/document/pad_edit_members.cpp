/*
 * Runs pad removal, teardrop and snowman filleting and the trace/pad overlap from script calls. A
 * call first converts and checks its arguments, and returns early when one is refused, with the
 * settings untouched. It then takes the remembered settings, lays the arguments over them, keeps
 * the result for later runs and hands it to the edit together with a target: the picked layers,
 * the destination layer and, except for the overlap, the current D-code. Refused filleting
 * arguments are reported and answer -1, while a bad length answers with an empty value.
 */
#include "app/document/pad_edit_members.hpp"

#include "app/document/fillet_settings_record.hpp"
#include "app/document/overlap_settings_record.hpp"
#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/pads/filleting.hpp"
#include "edit/pads/pad_removal.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"

#include <optional>
#include <span>

namespace kv {

namespace {

// RemovePads(clearDestination, insideFrame, currentDCodeOnly, byDeleting,
// unused, stacked, centreOffset, padGap, centreOffsetDistance): both lengths
// are checked before any setting changes.
ScriptVariant RemovePadsMember(std::span<const ScriptVariant> arguments) {
    const std::optional<std::int32_t> gap = ConvertScriptLength(arguments[7].ToDouble());
    if (!gap) {
        return {};
    }
    const std::optional<std::int32_t> offset = ConvertScriptLength(arguments[8].ToDouble());
    if (!offset) {
        return {};
    }
    // This is a reference to the shared settings, so what is written here outlives the call; the
    // filleting and overlap members edit a copy and store it instead.
    PAD_REMOVAL_SETTINGS& settings = PadRemovalSettings();
    const auto on = [&arguments](int i) {
        return arguments[static_cast<std::size_t>(i)].ToLong() != 0;
    };
    // Transfer is the opposite of the byDeleting argument: a nonzero fourth argument clears the
    // bit, 0 sets it.
    SetFlags(settings.flags, {{kPadRemovalClearDestination, on(0)},
                              {kPadRemovalInsideFrame, on(1)},
                              {kPadRemovalCurrentDCode, on(2)},
                              {kPadRemovalTransfer, !on(3)},
                              {kPadRemovalUnused, on(4)},
                              {kPadRemovalStacked, on(5)},
                              {kPadRemovalCentreOffset, on(6)}});
    settings.padGap = *gap;
    settings.centreOffset = *offset;
    PAD_REMOVAL_TARGET target;
    target.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    target.destination = BoardSettingsService().SpecialModulesFirstLayer();
    target.currentDcode = view::GetCurrentDCode(CurrentJob());
    RemovePads(settings, target);
    return {};
}

// Error 136 quoting the value.
bool Refuse(double value) {
    // Ten significant digits let 0.25 print as 0.25 and a D-code as a whole number. The constant
    // false lets a check end in `|| Refuse(value)`, which reports only when the test before it
    // failed.
    ReportError(kErrScriptArguments, FormatString("%.10g", value));
    return false;
}

// A first new D-code of 0 leaves the number as it is; others must be valid.
bool CheckFilletDCode(std::int32_t dcode) {
    return dcode == 0 || (dcode >= kLowestFilletDCode && dcode <= kHighestFilletDCode) ||
           Refuse(dcode);
}

// Both ends are allowed. Not a number fails both comparisons, so it is refused too.
bool CheckFraction(double value) {
    return (value >= 0 && value <= 1) || Refuse(value);
}

// The three page flags and the D-code's bit from the arguments; a nonzero
// D-code becomes the first new one.
void SetFilletOptions(FILLET_SETTINGS& settings, std::span<const ScriptVariant> arguments,
                      std::uint8_t dcodeBit) {
    const std::int32_t dcode = arguments[3].ToLong();
    SetFlags(settings.flags, {{kFilletLayerChoice, arguments[0].ToLong() != 0},
                              {kFilletInsideFrame, arguments[1].ToLong() != 0},
                              {kFilletCurrentDCode, arguments[2].ToLong() != 0},
                              {dcodeBit, dcode != 0}});
    // With 0 the D-code's bit is cleared, but the number from earlier runs stays in the settings.
    if (dcode != 0) {
        settings.firstNewDCode = dcode;
    }
}

// The fillets of the picked layers with the record's settings.
std::int32_t RunFilleting(const FILLET_SETTINGS& settings) {
    // Stored before the run, so the options are remembered whatever the filleting answers.
    StoreFilletSettings(CamSettings(), settings);
    FILLET_TARGET target;
    target.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    target.destination = BoardSettingsService().SpecialModulesFirstLayer();
    target.currentDcode = view::GetCurrentDCode(CurrentJob());
    return AddFilleting(settings, target);
}

// AddTeardropFilleting(flag1, flag2, flag8, dCode, factor): every argument
// is checked before any setting changes.
ScriptVariant AddTeardropMember(std::span<const ScriptVariant> arguments) {
    const double factor = arguments[4].ToDouble();
    // The negated test refuses not a number as well; a factor of exactly 1 also fails.
    if (!(factor > 1)) {
        Refuse(factor);
        return std::int32_t{-1};
    }
    if (!CheckFilletDCode(arguments[3].ToLong())) {
        return std::int32_t{-1};
    }
    // Starting from the record keeps the fields this call has no argument for, such as the snowman
    // tolerance.
    FILLET_SETTINGS settings = FilletSettingsOf(CamSettings());
    settings.flags |= kFilletTeardrop;
    settings.teardropFactor = factor;
    SetFilletOptions(settings, arguments, kFilletNewTeardropDCode);
    return RunFilleting(settings);
}

// AddSnowmanFilleting(flag1, flag2, flag8, dCode, tolerance, decimals,
// sizeRule, RF, PF): every argument is checked before any setting changes.
ScriptVariant AddSnowmanMember(std::span<const ScriptVariant> arguments) {
    const double tolerance = arguments[4].ToDouble();
    const std::int32_t decimals = arguments[5].ToLong();
    const double reduction = arguments[7].ToDouble();
    const double centre = arguments[8].ToDouble();
    // The chain stops at the first failure, so one bad call reports one error, in the order
    // D-code, tolerance, decimals, reduction, centre factor.
    const bool valid = CheckFilletDCode(arguments[3].ToLong()) && CheckFraction(tolerance) &&
                       ((decimals >= 2 && decimals <= DatabaseDigits()) || Refuse(decimals)) &&
                       CheckFraction(reduction) && (centre >= 0 || Refuse(centre));
    if (!valid) {
        return std::int32_t{-1};
    }
    FILLET_SETTINGS settings = FilletSettingsOf(CamSettings());
    // Teardrop and snowman share one record and this bit tells them apart, so it must be cleared
    // here just as AddTeardropMember sets it.
    SetFlags(settings.flags,
             {{kFilletTeardrop, false}, {kFilletSizeFromTrace, arguments[6].ToLong() != 0}});
    settings.reduction = reduction;
    // Kept as an offset from 2, so 2 decimals become 0 and 4 become 2; the check above rules out a
    // negative result, which the cast to an unsigned byte would turn into a large number.
    settings.snowmanDecimals = static_cast<std::uint8_t>(decimals - 2);
    settings.centreFactor = centre;
    settings.tolerance = tolerance;
    SetFilletOptions(settings, arguments, kFilletNewSnowmanDCodes);
    return RunFilleting(settings);
}

// TracePadOverlap(ClearDestLayer, InFrameOnly, Operation, ElementMargin): a
// margin that is no valid length does nothing.
ScriptVariant TracePadOverlapMember(std::span<const ScriptVariant> arguments) {
    const std::optional<std::int32_t> margin = ConvertScriptLength(arguments[3].ToDouble());
    if (!margin) {
        return {};
    }
    OVERLAP_SETTINGS settings = OverlapSettingsOf(CamSettings());
    const int index = arguments[2].ToLong();
    // The operation choice goes in before the flags and margin, so the values given in the call
    // have the last word.
    ApplyOverlapChoice(index, settings);
    SetFlags(settings.flags, {{kOverlapClearDestination, arguments[0].ToLong() != 0},
                              {kOverlapInsideFrame, arguments[1].ToLong() != 0}});
    settings.margin = *margin;
    StoreOverlapSettings(CamSettings(), settings);
    OVERLAP_TARGET target;
    target.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    target.destination = BoardSettingsService().SpecialModulesFirstLayer();
    return std::int32_t{RunTracePadOverlap(index, settings, target)};
}

} // namespace

// The members index their arguments directly, up to the ninth for RemovePads and
// AddSnowmanFilleting, so the table has to pass the full list.
void BindPadEditMembers(DispatchTable& table) {
    table.BindMember("TracePadOverlap",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return TracePadOverlapMember(arguments);
                     });
    table.BindMember("AddTeardropFilleting",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return AddTeardropMember(arguments);
                     });
    table.BindMember("AddSnowmanFilleting",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return AddSnowmanMember(arguments);
                     });
    table.BindMember("RemovePads",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return RemovePadsMember(arguments);
                     });
}

} // namespace kv
