/*
 * Binds the export and import options that scripts read and write as properties, together with the
 * GDS text export. Reads take their value from the settings record or the export options at the
 * time of the call, so they also show changes made elsewhere. Keyword texts share
 * BindTextProperty, where the setter decides whether a text is accepted; the unit, origin and
 * flash properties have handlers of their own. Record passes the macro statements to the file
 * service.
 */
#include "app/document/export_member.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/drive/export_options.hpp"
#include "io/export/export_file.hpp"
#include "io/gds/gds_text_writer.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/options/drill_format_text.hpp"
#include "io/options/option_setting_texts.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

// The items of the option texts are separated by commas.
constexpr std::string_view kItemSeparator = ", ";

// A keyword-text property over the settings record: a write that the setter
// accepts is recorded with the text written.
void BindTextProperty(DispatchTable& table, std::string_view name,
                      std::string (*get)(const CAM_SETTINGS&),
                      bool (*set)(CAM_SETTINGS&, std::string_view, std::string_view),
                      std::function<void(const std::string&)> record) {
    // The function pointers and the recorder are captured by value because the handlers run long
    // after this call has returned. The first handler answers reads, the second writes.
    table.BindMember(
        name,
        [get](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(get(CamSettings())); },
        [set, record](ScriptObjectFields&, DispatchArguments arguments) {
            // The value being assigned is the last argument.
            const std::string text = arguments.back().ToText();
            // The setter's answer guards the recording: a refused text leaves no statement, so a
            // replayed macro does not repeat it.
            if (set(CamSettings(), kItemSeparator, text)) {
                record(text);
            }
            return ScriptVariant();
        });
}

// The one way from this code to the macro recorder; the code names the statement, and the
// arguments are its values in order.
void Record(MacroStatementCode code, MacroArguments arguments) {
    FileService().RecordMacroStatementCode(code, arguments);
}

void BindDrillFormats(DispatchTable& table) {
    BindTextProperty(table, "DrillImportOptions", GetDrillImportOptionsText, SetDrillImportOptions,
                     [](const std::string& text) { Record(kMacroDrillImportOptions, {text}); });
    BindTextProperty(table, "DrillDataFormat", DrillDataFormatText, SetDrillDataFormat,
                     [](const std::string& text) {
                         // Both drill formats share one statement, told apart by its first
                         // argument: true for the data format, false for the export format.
                         Record(kMacroDrillFormat, {true, text});
                     });
    BindTextProperty(table, "DrillExportFormat", DrillExportFormatText, SetDrillExportFormat,
                     [](const std::string& text) {
                         Record(kMacroDrillFormat, {false, text});
                     });
    BindTextProperty(table, "ExportGBXOptions", GetExportGBXOptions, SetExportGBXOptions,
                     [](const std::string& text) { Record(kMacroExportGbxOptions, {text}); });
}

void BindDxfImportUnits(DispatchTable& table) {
    table.BindMember(
        "ImportDXFUnits",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(GetImportDXFUnits(CamSettings()));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::string text = arguments.back().ToText();
            Record(kMacroImportDxfUnits, {text});
            SetImportDXFUnits(CamSettings(), text);
            return ScriptVariant();
        });
    table.BindMember(
        "ImportDXFOverrideUnits",
        [](ScriptObjectFields&, DispatchArguments) {
            // Any nonzero byte reads as true, while a write stores just 1 or 0.
            return ScriptVariant(CamSettings().Get(settings::kDxfOverrideUnits) != 0);
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const bool on = arguments.back().ToBool();
            Record(kMacroImportDxfOverrideUnits, {on});
            CamSettings().Set(settings::kDxfOverrideUnits, static_cast<std::uint8_t>(on ? 1 : 0));
            return ScriptVariant();
        });
}

void BindExportChoices(DispatchTable& table) {
    table.BindMember(
        "OriginAtZero",
        [](ScriptObjectFields&, DispatchArguments) {
            // The script sees a yes or no over the origin choice: just the absolute origin reads
            // as true.
            return ScriptVariant(ExportOptions().origin == kOriginAbsolute);
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const bool atZero = arguments.back().ToBool();
            // False selects the cursor origin, so a write always leaves one of these two choices,
            // whatever was set before.
            ExportOptions().origin = atZero ? kOriginAbsolute : kOriginCursor;
            Record(kMacroOriginAtZero, {atZero});
            return ScriptVariant();
        });
    table.BindMember(
        "GerberOutputFlash",
        [](ScriptObjectFields&, DispatchArguments) {
            // The style goes out as its plain number, the same number a write takes.
            return ScriptVariant(static_cast<std::int32_t>(ExportOptions().flashStyle));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // Scripts rely on a mode outside 0..3 being passed over silently.
            const std::int32_t style = arguments.back().ToLong();
            // The check comes before the cast, so that the options only get a style from the
            // range. Writing 2 stores it; writing 4 or -1 leaves the earlier style in place.
            if (style >= kFlashD03 && style <= kFlashD03Twice) {
                ExportOptions().flashStyle = static_cast<GerberFlashStyle>(style);
            }
            return ScriptVariant();
        });
}

// The layers as one GDS-TXT file, arcs turned into chords of the settings'
// sagitta; false when the file could not be written.
void BindGdsTextExport(DispatchTable& table) {
    table.BindMember("ExportGDS_TXT", [](ScriptObjectFields&, DispatchArguments arguments) {
        SET_OF_SMALL_INTS layers;
        // The path is the first argument and the layer list the second. The parsed set serves both
        // the statement and the writer, so both name the same layers.
        ParseLayerList(layers, arguments[1].ToText().c_str());
        const std::string path = arguments[0].ToText();
        Record(kMacroExportGdsText, {path, MacroLayerSet{layers}});
        // Each call gets a fresh run, so nothing carries over from an earlier export.
        EXPORT_RUN run;
        return ScriptVariant(
            WriteGDSText(run, path, layers, CamSettings().Get(settings::kGdsSagitta)));
    });
}

} // namespace

void BindExportOptionMembers(DispatchTable& table) {
    BindDrillFormats(table);
    BindDxfImportUnits(table);
    BindExportChoices(table);
    BindGdsTextExport(table);
}

} // namespace kv
