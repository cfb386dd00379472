/*
 * Binds the script members that convert selected polygons, traces and arcs, clip against polygons
 * and generate outlines. Many of them end in Convert, which runs a numbered operation through a
 * module engine and picks one of its two counts as the answer. Parameters reach a conversion in
 * two ways: a tolerance may go as the operation's argument, while D-codes and the FToPolygons
 * options are first written to settings the conversion reads. A refused argument ends the call
 * before such a write, with -1, false or an empty value. ConvertArcsToChords and GenerateOutlines
 * also keep their options for later.
 */
#include "app/document/polygon_conversion_members.hpp"

#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "automation/script_arguments.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "convert/arc_draw_conversion.hpp"
#include "convert/equivalent_polygons.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "edit/pairwise_overlaps.hpp"
#include "edit/polygon_outlines.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/current_state.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

constexpr std::int32_t kRefused = -1;
// The FToPolygons flags: -1 the defaults; else bits 0-1 the hole rule (0 no
// nesting) and bit 3 continue at overlaps.
constexpr std::int32_t kDefaultFlags = -1;
constexpr std::int32_t kHoleRuleBits = 0x03;
constexpr std::int32_t kContinueAtOverlapBit = 0x08;

// What a conversion answers: its first count, or its second.
enum class Answer { Produced, Acted, None };

// Runs the conversion when the engine is there; -1 and error 142 when not.
ScriptVariant Convert(std::string_view member, int operation, std::int32_t argument,
                      Answer answer) {
    // The engine is looked up on each call, and an empty slot is reported under the member's own
    // name. A member with Answer::None gives an empty value here as well, so its script never sees
    // -1.
    if (!ModuleEngines().convertSelection) {
        ReportMemberNotAvailable(member);
        return answer == Answer::None ? ScriptVariant() : ScriptVariant(kRefused);
    }
    const CONVERSION_COUNTS counts = ConvertSelectionBy(operation, argument);
    switch (answer) {
    case Answer::Produced:
        return ScriptVariant(counts.produced);
    case Answer::Acted:
        return ScriptVariant(counts.acted);
    default:
        return ScriptVariant();
    }
}

// The lambda keeps only a view of the name, so the text must live as long as the table; the
// callers pass string literals.
void BindPlain(DispatchTable& table, std::string_view name, int operation) {
    table.BindMember(name, [name, operation](ScriptObjectFields&, DispatchArguments) {
        return Convert(name, operation, 0, Answer::Produced);
    });
}

// A member whose one argument is a tolerance in display units, passed to the
// conversion in database units.
void BindToleranceMember(DispatchTable& table, std::string_view name, int operation,
                         Answer answer) {
    table.BindMember(name, [name, operation, answer](ScriptObjectFields&,
                                                     DispatchArguments arguments) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[0].ToDouble());
        if (!tolerance) {
            return answer == Answer::None ? ScriptVariant() : ScriptVariant(kRefused);
        }
        return Convert(name, operation, *tolerance, answer);
    });
}

// A member whose one argument is a D-code number, stored where the
// conversion reads it.
void BindDCodeMember(DispatchTable& table, std::string_view name, int operation,
                     std::function<void(std::int32_t)> store) {
    table.BindMember(name,
                     [name, operation, store](ScriptObjectFields&, DispatchArguments arguments) {
                         const std::int32_t number = arguments[0].ToLong();
                         if (!IsValidDCodeNumber(number)) {
                             return ScriptVariant(kRefused);
                         }
                         // Stored first, as the conversion gets 0 as its argument and takes the
                         // D-code from the settings, where it stays after the call.
                         store(number);
                         return Convert(name, operation, 0, Answer::Produced);
                     });
}

void SetFToPolygonsFlags(std::int32_t flags) {
    F_TO_POLYGONS& options = RememberedFToPolygons();
    // -1 has to be caught first: its bits are all set and would otherwise read as hole rule 3 with
    // overlaps continued. The hole mode is left alone here.
    if (flags == kDefaultFlags) {
        options.nest = true;
        options.continueAtOverlap = false;
        return;
    }
    const std::int32_t rule = flags & kHoleRuleBits;
    options.nest = rule != 0;
    if (rule != 0) {
        // Rules 1, 2 and 3 become the modes 1, 3 and 5. Flags 10, for example, give rule 2, mode 3
        // and continue at overlaps; rule 0 keeps the earlier mode.
        options.holeMode = 2 * rule - 1;
    }
    options.continueAtOverlap = (flags & kContinueAtOverlapBit) != 0;
}

// The clip's count; -1 for a bad margin or layer (an input layer that is the
// polygon layer is error 136) and when the clip fails.
std::int32_t ClipToPolygons(bool selectOutside, double margin, int polygonLayer, int inputLayer,
                            int outputLayer) {
    const std::optional<std::int32_t> units = ConvertScriptLength(margin);
    if (!units) {
        return kRefused;
    }
    // Layers run from 1 to 255. The output layer is not compared with the others; only the polygon
    // and input layers must differ.
    for (const int layer : {polygonLayer, inputLayer, outputLayer}) {
        if (layer < 1 || layer > 255) {
            return kRefused;
        }
    }
    if (polygonLayer == inputLayer) {
        ReportError(kErrScriptArguments,
                    std::string("PolygonLayerNumber must be different from InputLayerNumber"));
        return kRefused;
    }
    // Tested outside the try, so a missing engine is reported by name, while an exception from the
    // clip itself only gives -1.
    const auto& clip = ModuleEngines().clipToPolygons;
    if (!clip) {
        ReportMemberNotAvailable("ClipToPoly");
        return kRefused;
    }
    const CBusyScope busy(1);
    try {
        // The tolerance is a tenth of the resolution factor, so a factor of 100 gives 10; the
        // margin is already in database units.
        return clip({.selectOutside = selectOutside,
                     .margin = *units,
                     .polygonLayer = polygonLayer,
                     .inputLayer = inputLayer,
                     .outputLayer = outputLayer,
                     .tolerance = 10 * ResolutionFactor() / 100});
    } catch (const std::exception&) {
        return kRefused;
    }
}

// GenerateOutlines(reserved, clearDestination, currentDCodeOnly,
// insideFrameOnly): the picked layers with the settings record's options.
ScriptVariant GenerateOutlinesMember(DispatchArguments arguments) {
    // Argument 0 is not read. Options without an argument keep the record's values, and the merged
    // settings are stored before the run, so the next call starts from them.
    OUTLINES_SETTINGS settings = OutlinesSettingsOf(CamSettings());
    const auto on = [&arguments](std::size_t i) { return arguments[i].ToLong() != 0; };
    SetFlags(settings.flags, {{kOutlinesClearDestination, on(1)},
                              {kOutlinesCurrentDCode, on(2)},
                              {kOutlinesInsideFrame, on(3)}});
    StoreOutlinesSettings(CamSettings(), settings);
    OUTLINES_TARGET target;
    target.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    target.destination = BoardSettingsService().SpecialModulesFirstLayer();
    target.currentDcode = view::GetCurrentDCode(CurrentJob());
    // The same settings field that PolygonsToF writes, so a D-code given there also serves the
    // outlines.
    target.fTraceDCode = CamSettings().Get(settings::kToolsNewDCode);
    GeneratePolygonOutlines(settings, target);
    return {};
}

} // namespace

void BindPolygonConversionMembers(DispatchTable& table) {
    table.BindMember("ClipToPoly", [](ScriptObjectFields&, DispatchArguments a) {
        return ScriptVariant(ClipToPolygons(a[0].ToLong() != 0, a[1].ToDouble(), a[2].ToLong(),
                                            a[3].ToLong(), a[4].ToLong()));
    });
    table.BindMember("FToPolygons", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[0].ToDouble());
        if (!tolerance) {
            return ScriptVariant(kRefused);
        }
        // Flags and tolerance both travel in the remembered options, which is why Convert gets 0
        // below. A refused tolerance has already returned, leaving the earlier options in place.
        SetFToPolygonsFlags(arguments[1].ToLong());
        RememberedFToPolygons().tolerance.SetFromDatabase(*tolerance);
        return Convert("FToPolygons", kOpFTracesToPolygons, 0, Answer::Produced);
    });
    BindDCodeMember(table, "PolygonsToF", kOpPolygonsToFTraces, [](std::int32_t number) {
        CamSettings().Set(settings::kToolsNewDCode, number);
    });
    // FillSolid has its own field, so its D-code does not disturb the one shared by PolygonsToF
    // and GenerateOutlines.
    BindDCodeMember(table, "FillSolid", kOpFillWithTraces, [](std::int32_t number) {
        CamSettings().Set(settings::kPolygonFillDCode, number);
    });
    BindPlain(table, "MakeSelectedPolygonsWellFormed", kOpMakeWellFormed);
    BindPlain(table, "PolygonsToStrips", kOpPolygonsToStrips);
    BindPlain(table, "PolygonsToSkeleton", kOpSkeletons);
    table.BindMember("PolygonHoles", [](ScriptObjectFields&, DispatchArguments arguments) {
        return Convert("PolygonHoles",
                       arguments[0].ToLong() != 0 ? kOpAttachHoles : kOpSeparateHoles, 0,
                       Answer::Produced);
    });
    BindToleranceMember(table, "ChordsToArcs", kOpChordsToArcs, Answer::Produced);
    // Its answer is the number of vertices removed.
    BindToleranceMember(table, "CombineShortStraights", kOpCombineShortStraights, Answer::Acted);
    // Scripts get no count from this one, and an invalid distance also ends with an empty value.
    BindToleranceMember(table, "OffsetSelectedPolygons", kOpOffset, Answer::None);
    // The operations of the menu commands 33434 and 33435, run directly.
    table.BindMember("ReplaceSelectedPolygonsWithOverlaps",
                     [](ScriptObjectFields&, DispatchArguments) {
                         ReplaceWithPairwiseOverlaps();
                         return ScriptVariant();
                     });
    table.BindMember("ConvertSelectionToPolygons", [](ScriptObjectFields&, DispatchArguments) {
        ReplaceWithEquivalentPolygons();
        return ScriptVariant();
    });
    // The arc draws: the active layers' arcs inside the frame by the parsed
    // method, which the draws' record keeps; the selection's to quadrants.
    table.BindMember("ConvertArcsToChords", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::string method = arguments[0].ToText();
        const std::optional<ARC_CHORD_PARAMS> params =
            ParseArcToChordsMethod(method, arguments[1].ToDouble(), arguments[2].ToDouble());
        if (!params) {
            ReportError(kErrScriptArguments, method);
            return ScriptVariant(false);
        }
        // The parameters are kept before the run, and only once they have parsed, so a bad method
        // leaves the earlier ones in place.
        SetArcChordParams(kElementArcChordsBlock, *params);
        // A result of 0 also answers true; only a negative one answers false.
        return ScriptVariant(
            ConvertActiveArcs(ArcDrawSplit::Chords, *params, view::TheFrame().rect) >= 0);
    });
    table.BindMember("SelectedArcsToQuadrants", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(ConvertSelectedArcs(ArcDrawSplit::Quadrants, {}));
    });
    table.BindMember("GenerateOutlines", [](ScriptObjectFields&, DispatchArguments arguments) {
        return GenerateOutlinesMember(arguments);
    });
    // The first function answers a get, the second a put. A put parses the text onto a copy of the
    // record's settings; when parsing fails the copy is dropped and the record stays as it was.
    table.BindMember(
        "OutlinesSettings",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(OutlinesSettingsText(OutlinesSettingsOf(CamSettings())));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            OUTLINES_SETTINGS settings = OutlinesSettingsOf(CamSettings());
            if (ParseOutlinesSettingsText(arguments[0].ToText(), settings)) {
                StoreOutlinesSettings(CamSettings(), settings);
            }
            return ScriptVariant();
        });
    table.BindMember("SelectUnusedPads", [](ScriptObjectFields&, DispatchArguments) {
        // Goes through the main frame as a menu command instead of calling an engine here; the
        // answer is empty, so a script learns no count.
        SendCommandToMainFrame(kCmdSelectUnusedPads);
        return ScriptVariant();
    });
}

} // namespace kv
