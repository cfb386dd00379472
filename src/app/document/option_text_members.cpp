/*
 * Binds script properties whose values are texts to the settings, grid, marker, view and layer
 * choices behind them. A get formats the current state; a put typically loads the current values,
 * lets a parser change them and stores the result. BindText gives most members this shape and
 * passes each put the script object's list separator, while a few bind to the table directly. The
 * handlers fetch settings and view state when they are called, not when they are bound, so they
 * work on whatever is current at that time.
 */
#include "app/document/option_text_members.hpp"

#include "app/frame/frame_corners.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "automation/coordinate_texts.hpp"
#include "automation/option_text_puts.hpp"
#include "automation/option_texts.hpp"
#include "automation/script_arguments.hpp"
#include "automation/script_coordinates.hpp"
#include "automation/statement_texts.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "generate/tool_layers.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/run_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// The bits of the rules word that DRCSetupOptions may change. They pass through a 16-bit word on
// the way, so each must lie in the lower 16 bits.
constexpr std::uint32_t kDrcRunOptionBits =
    kDrcOutputReport | kDrcInFrameOnly | kDrcCheckWithinNet | kDrcDisplayFile;

// The import format lives in four separate settings, the export format in a byte block and a
// coding word. These two functions and the two below hide that difference behind one struct.
GERBER_DATA_FORMAT ImportFormat() {
    const CAM_SETTINGS& s = CamSettings();
    return {s.Get(settings::kGerberImportMode), s.Get(settings::kGerberImportIntegers),
            s.Get(settings::kGerberImportDecimals), s.Get(settings::kImportCoding)};
}

void SetImportFormat(const GERBER_DATA_FORMAT& format) {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kGerberImportMode, format.mode);
    s.Set(settings::kGerberImportIntegers, format.integers);
    s.Set(settings::kGerberImportDecimals, format.decimals);
    s.Set(settings::kImportCoding, format.coding);
}

GERBER_DATA_FORMAT ExportFormat() {
    const CAM_SETTINGS& s = CamSettings();
    // Bytes 0, 1 and 2 are mode, integers and decimals, the order SetExportFormat writes them in;
    // the two functions must agree.
    const auto bytes = s.Block(settings::kGerberExportFormat);
    return {bytes[0], bytes[1], bytes[2],
            static_cast<std::uint8_t>(s.Get(settings::kExportCoding) & 0xFF)};
}

// The coding word keeps its upper bytes.
void SetExportFormat(const GERBER_DATA_FORMAT& format) {
    CAM_SETTINGS& s = CamSettings();
    // The assignments go through this view straight into the settings, so no Set call follows for
    // the block.
    const auto bytes = s.Block(settings::kGerberExportFormat);
    bytes[0] = format.mode;
    bytes[1] = format.integers;
    bytes[2] = format.decimals;
    // The old word is read first to keep its upper part: a stored 0x1203 with a new coding of 1
    // becomes 0x1201.
    const std::int32_t coding = s.Get(settings::kExportCoding);
    s.Set(settings::kExportCoding, (coding & ~0xFF) | format.coding);
}

// A text property whose put reads the text with the object's list separator.
void BindText(DispatchTable& table, std::string_view name, std::function<std::string()> get,
              std::function<void(std::string_view separator, std::string_view text)> put) {
    // The table keeps both handlers after this call returns, so get and put are captured by value.
    table.BindMember(
        name, [get](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(get()); },
        [put](ScriptObjectFields& object, DispatchArguments arguments) {
            // The new value is the last argument, so a put needs at least one. The separator is
            // read from the object at each put, which lets a script change it between puts.
            put(object.csvSeparator, arguments.back().ToText());
            return ScriptVariant();
        });
}

void BindGerberFormats(DispatchTable& table) {
    // Parsed into the import format; what was applied, also before a bad
    // item, goes to the export format too, all but its coding.
    BindText(
        table, "GerberDataFormat", [] { return GerberFormatText(ImportFormat()); },
        [](std::string_view separator, std::string_view text) {
            GERBER_DATA_FORMAT format = ImportFormat();
            ParseGerberFormatText(separator, text, format, DatabaseResolutionDigits());
            SetImportFormat(format);
            // Read afresh so that the export coding survives. After a put of 2 integers and 4
            // decimals both formats hold 2 and 4, yet their codings may still differ.
            GERBER_DATA_FORMAT exported = ExportFormat();
            exported.mode = format.mode;
            exported.integers = format.integers;
            exported.decimals = format.decimals;
            SetExportFormat(exported);
        });
    // This member and GerberExportFormat each change one side only, whereas GerberDataFormat
    // changes both and reads back the import side.
    BindText(
        table, "GerberImportFormat", [] { return GerberFormatText(ImportFormat()); },
        [](std::string_view separator, std::string_view text) {
            GERBER_DATA_FORMAT format = ImportFormat();
            ParseGerberFormatText(separator, text, format, DatabaseResolutionDigits());
            SetImportFormat(format);
        });
    BindText(
        table, "GerberExportFormat", [] { return GerberFormatText(ExportFormat()); },
        [](std::string_view separator, std::string_view text) {
            GERBER_DATA_FORMAT format = ExportFormat();
            ParseGerberFormatText(separator, text, format, DatabaseResolutionDigits());
            SetExportFormat(format);
        });
}

// Returns a reference into the NC export format, so the parser below changes the stored byte
// directly and no Set is needed.
std::uint8_t& DrillOptionsByte() {
    return CamSettings().NcExportFormat()[settings::kDrillExportOptionsByte];
}

void BindWriterOptions(DispatchTable& table) {
    BindText(
        table, "ExportDrillOptions", [] { return DrillExportOptionsText(DrillOptionsByte()); },
        [](std::string_view separator, std::string_view text) {
            ParseDrillExportOptionsText(separator, text, DrillOptionsByte());
        });
    BindText(
        table, "ExportRoutOptions",
        [] { return RoutExportOptionsText(CamSettings().Get(settings::kRoutExportOptions)); },
        [](std::string_view separator, std::string_view text) {
            // Here the parser works on a local copy, so the put has no effect until the Set below
            // stores it.
            std::uint8_t options = CamSettings().Get(settings::kRoutExportOptions);
            ParseRoutExportOptionsText(separator, text, options);
            CamSettings().Set(settings::kRoutExportOptions, options);
        });
    BindText(
        table, "ImportHPGLOptions",
        [] {
            return HPGLOptionsText(CamSettings().Get(settings::kHpglPenScale),
                                   CamSettings().Get(settings::kHpglImportFlags));
        },
        [](std::string_view separator, std::string_view text) {
            // One text carries two settings. Both are loaded before parsing and both are stored,
            // so a value the parser leaves alone is written back unchanged.
            std::int32_t dcode = CamSettings().Get(settings::kHpglPenScale);
            std::uint8_t flags = CamSettings().Get(settings::kHpglImportFlags);
            ParseHPGLOptionsText(separator, text, dcode, flags);
            CamSettings().Set(settings::kHpglPenScale, dcode);
            CamSettings().Set(settings::kHpglImportFlags, flags);
        });
    // Bound with a single handler instead of a get and put pair: it takes the options text as its
    // first argument and returns an empty value.
    table.BindMember(
        "DRCSetupOptions", [](ScriptObjectFields& object, DispatchArguments arguments) {
            CAM_SETTINGS& s = CamSettings();
            // The whole word is kept, not just the option bits, because the store below has to put
            // the other rules back.
            const std::uint32_t rules = s.Get(settings::kDrcRules);
            DRC_RUN_OPTIONS options{static_cast<std::uint16_t>(rules & kDrcRunOptionBits),
                                    s.Get(settings::kDrcMaxErrors), DrcPolygonsAsPads()};
            ParseDrcRunOptionsText(object.csvSeparator, arguments[0].ToText(), options);
            // Old option bits are cleared before the new ones go in, so an option can also be
            // switched off. If the mask were 0x00F0, rules of 0x12A5 and a parsed word of 0x0030
            // would give 0x1235. The parsed word is not masked again, so it must hold option bits
            // only.
            s.Set(settings::kDrcRules, (rules & ~kDrcRunOptionBits) | options.word);
            s.Set(settings::kDrcMaxErrors, options.maxErrors);
            // This option is not part of the CAM settings; it is assigned through the reference
            // the function returns.
            DrcPolygonsAsPads() = options.polygonsAsPads;
            return ScriptVariant();
        });
}

// Changes one bit and keeps its neighbours, which belong to other options. With bit 0x04, a byte
// of 0x05 switched off becomes 0x01, and 0x01 switched on becomes 0x05.
void SetInterpretationBit(std::uint8_t bit, bool on) {
    const std::uint8_t byte = CamSettings().Get(settings::kGerberInterpretation);
    CamSettings().Set(settings::kGerberInterpretation,
                      static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit));
}

// The position of a keyword is the value stored in the setting, 0 for CPx and 1 for Msx, so
// reordering them would change the meaning of saved settings.
constexpr std::array<std::string_view, 2> kSilkscreenAgainst = {"CPx", "Msx"};

void BindReaderChoices(DispatchTable& table) {
    BindText(
        table, "ImportIsolatedD01",
        [] {
            return std::string(IsolatedD01Text((CamSettings().Get(settings::kGerberInterpretation) &
                                                settings::kIsolatedD01Bit) != 0));
        },
        [](std::string_view, std::string_view text) {
            SetInterpretationBit(settings::kIsolatedD01Bit, ParseIsolatedD01Text(text));
        });
    BindText(
        table, "ImportZeroLengthDraw",
        [] {
            return std::string(ZeroLengthDrawText(CamSettings().Get(settings::kZeroLengthDraws)));
        },
        [](std::string_view, std::string_view text) {
            CamSettings().Set(settings::kZeroLengthDraws,
                              static_cast<std::uint8_t>(ParseZeroLengthDrawText(text)));
        });
    BindText(
        table, "ImportAMRotation",
        [] {
            return AMRotationText(CamSettings().Get(settings::kGerberMacroOptions),
                                  CamSettings().Get(settings::kMacroRotationCentre));
        },
        [](std::string_view, std::string_view text) {
            // As with the HPGL options, one text covers two settings, which are loaded, parsed and
            // stored together.
            std::uint8_t options = CamSettings().Get(settings::kGerberMacroOptions);
            std::uint8_t kind = CamSettings().Get(settings::kMacroRotationCentre);
            ParseAMRotationText(text, options, kind);
            CamSettings().Set(settings::kGerberMacroOptions, options);
            CamSettings().Set(settings::kMacroRotationCentre, kind);
        });
    table.BindMember(
        "DRCSilkscreenAgainst",
        [](ScriptObjectFields&, DispatchArguments) {
            const std::uint8_t index = CamSettings().Get(settings::kDrcSilkscreenAgainst);
            // Any stored value other than 0 reads as Msx, which also keeps the index inside the
            // two entries.
            return ScriptVariant(std::string(kSilkscreenAgainst[index != 0 ? 1 : 0]));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // An unknown keyword leaves the setting as it was, and nothing is reported here.
            if (const auto index =
                    ParseScriptKeyword(arguments.back().ToText(), kSilkscreenAgainst)) {
                CamSettings().Set(settings::kDrcSilkscreenAgainst,
                                  static_cast<std::uint8_t>(*index));
            }
            return ScriptVariant();
        });
}

// Opposites stand side by side: SetGridKeyword takes the pair from key / 2 and the side from key %
// 2, so new words must come in pairs and keep this order.
constexpr std::array<std::string_view, 6> kGridKeys = {"Off",      "On",       "Fixed",
                                                       "Variable", "Anchored", "Dragged"};

// Each grid keyword toggles its option only when the grid is not already so.
bool SetGridKeyword(int key) {
    // True for On, Variable and Dragged. For the last two pairs that is the opposite of what the
    // view functions report, so there equality calls for the toggle. "Variable" is key 3, pair 1,
    // wanted true: a fixed grid is toggled, a variable one is left alone.
    const bool wanted = key % 2 == 1;
    switch (key / 2) {
    case 0:
        if (view::IsGridShown() != wanted) {
            view::ToggleGridOption(view::GridOption::Shown);
        }
        break;
    case 1:
        if (view::IsGridFixed() == wanted) {
            view::ToggleGridOption(view::GridOption::Interval);
        }
        break;
    default:
        if (view::IsGridAnchored() == wanted) {
            view::ToggleGridOption(view::GridOption::Anchoring);
        }
        break;
    }
    return true;
}

void BindGrid(DispatchTable& table) {
    BindText(table, "Grid", view::GridMacroText,
             [](std::string_view separator, std::string_view text) {
                 // One text may hold both keywords and a step: the options are parsed first, then
                 // the same text is searched again for the point.
                 ParseScriptOptions(
                     separator, text, kGridKeys,
                     [](const std::string&, int key) { return SetGridKeyword(key); }, true);
                 // Starts from the current step and is stored only after a successful parse; the
                 // grid has to be recomputed after the step changes.
                 lPOINT step = JobSideState().gridStep;
                 if (ParseNamedPoint(text, step, IsValidLength)) {
                     JobSideState().gridStep = step;
                     view::RecomputeGrid();
                 }
                 // Comes last and once per put, after keywords and step have been applied, and
                 // also when the text changed nothing.
                 FileService().RecordMacroStatementCode(kMacroGrid, {});
             });
}

void BindPlaces(DispatchTable& table) {
    BindText(table, "Marker", view::MarkerMacroText,
             [](std::string_view separator, std::string_view text) {
                 // Tested before the coordinates, since the word is no point and would end in the
                 // error below. Switching off a mark that is not set does nothing.
                 if (IsPrefixNoCase(TrimSpace(text), "Off")) {
                     if (view::TheMark().set) {
                         view::ClearMark();
                     }
                     return;
                 }
                 if (const auto point = ParseScriptCoordinates(separator, text, 2)) {
                     view::SetMark((*point)[0], (*point)[1], false);
                 } else {
                     // Of the coordinate members here only Marker reports a bad point; ViewCenter,
                     // Frame and Workspace just keep their old value.
                     ReportError(kErrScriptArguments, std::string(text));
                 }
             });
    BindText(
        table, "ViewCenter",
        [] { return MakePointResult(view::TheView().centre.x, view::TheView().centre.y); },
        [](std::string_view separator, std::string_view text) {
            // Missing numbers count as 0; a bad point leaves the view.
            MACRO_ARGS items(ScriptListSeparator(separator));
            items.text = std::string(TrimSpace(text));
            // Each PopField takes the next item off the list, so x must be read before y. With a
            // comma as the separator, "5,7" gives 5 and 7, while "5" gives 5 and 0.
            const double x = items.IsEmpty() ? 0.0 : LeadingDouble(items.PopField());
            const double y = items.IsEmpty() ? 0.0 : LeadingDouble(items.PopField());
            if (const std::optional<lPOINT> centre = UserXYToPoint(x, y)) {
                view::SetCentre(view::TheView(), centre->x, centre->y);
            }
        });
    BindText(
        table, "Frame", [] { return FormatBoxText(view::TheFrame().rect); },
        [](std::string_view separator, std::string_view text) {
            // All four numbers are needed, two for each corner. The flag passed on picks the
            // target: true is the frame, and Workspace below passes false to the same function.
            if (const auto box = ParseScriptCoordinates(separator, text, 4)) {
                SetFrameOrWorkspace(true, {(*box)[0], (*box)[1]}, {(*box)[2], (*box)[3]});
            }
        });
    BindText(
        table, "Workspace",
        [] { return FormatBoxText(CamSettings().Get(settings::kWorkspaceBox)); },
        [](std::string_view separator, std::string_view text) {
            if (const auto box = ParseScriptCoordinates(separator, text, 4)) {
                SetFrameOrWorkspace(false, {(*box)[0], (*box)[1]}, {(*box)[2], (*box)[3]});
            }
        });
}

void BindLayerChoices(DispatchTable& table) {
    BindText(
        table, "ToolsDestinationLayer",
        [] { return ToolsDestinationLayerText(static_cast<int>(ToolsDestinationLayer())); },
        [](std::string_view, std::string_view text) {
            // A text that does not parse leaves the destination layer unchanged; otherwise it is
            // assigned through the returned reference.
            if (const std::optional<int> layer = ParseToolsDestinationLayerText(text)) {
                ToolsDestinationLayer() = static_cast<std::uint32_t>(*layer);
            }
        });
    BindText(table, "ChosenLayers", ChosenLayersText, [](std::string_view, std::string_view text) {
        SET_OF_SMALL_INTS layers;
        // The string copy supplies the terminating null that a string_view does not promise.
        // Parsing into a local set means a list that fails cannot disturb the picked layers.
        if (ParseLayerList(layers, std::string(text).c_str())) {
            SetPickedLayers(layers);
        }
    });
    // The value is the menu item's text; a put sends the matching command.
    BindText(
        table, "PlotterResolution",
        [] { return PlotterResolutionValueText(GetPlotterResolution(CurrentJob())); },
        [](std::string_view, std::string_view text) {
            // The index serves as position in the texts and as offset from the first command, so
            // the command ids must be consecutive and in the same order: a match at 2 sends
            // kCmdPlotterResolutionFirst + 2. A text that matches none sends nothing.
            for (int index = 0; index < kPlotterResolutionCount; ++index) {
                if (EqualNoCase(TrimSpace(text), PlotterResolutionValueText(index))) {
                    SendCommandToMainFrame(kCmdPlotterResolutionFirst + index);
                    return;
                }
            }
        });
}

} // namespace

// Member names are distinct across these groups, so no group binds over another's member; a new
// one must keep to that.
void BindOptionTextMembers(DispatchTable& table) {
    BindGerberFormats(table);
    BindWriterOptions(table);
    BindReaderChoices(table);
    BindGrid(table);
    BindPlaces(table);
    BindLayerChoices(table);
}

} // namespace kv
