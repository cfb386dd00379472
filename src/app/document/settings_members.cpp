/*
 * Exposes settings to scripts by binding a getter and a setter lambda under each property name in
 * a DispatchTable. Nothing is cached: getters read the stored value when called, and setters
 * convert the last argument before storing it. Most flags and lengths come from tables whose
 * entries the lambdas hold by reference, so those tables must outlive the bindings. Some setters
 * also record a macro statement, after the store, because the statement takes its value from the
 * settings.
 */
#include "app/document/settings_members.hpp"

#include "app/frame/document_options.hpp"
#include "automation/script_arguments.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

using ByteField = SETTINGS_FIELD<std::uint8_t>;
using LengthField = SETTINGS_FIELD<std::int32_t>;

// One bit of a settings byte; an inverted property reads and writes the
// bit's opposite.
struct FlagProperty {
    std::string_view name;
    ByteField field;
    // Several properties share one settings byte, so a put may change only the bits in this mask.
    std::uint8_t mask;
    bool inverted = false;
    // The statement recorded after a put; when empty, the put leaves no macro record.
    std::optional<MacroStatementCode> record = std::nullopt;
};

// Lives in settings::kGerberExportOptions beside the ExportGBX flags of the table below, but is
// driven by the margin in BindKnockout and not by a flag property.
constexpr std::uint8_t kGbxKnockoutBit = 0x04;
// This bit and the four after it belong to settings::kGerberOutputFlags, the byte that also holds
// settings::kGerberCutHolesBit; a new bit must not collide with any of them.
constexpr std::uint8_t kOutputBothXYBit = 0x01;
constexpr std::uint8_t kOutputDAlwaysBit = 0x02;
constexpr std::uint8_t kOutputNewlineBit = 0x04;
constexpr std::uint8_t kOutputG54Bit = 0x08;
constexpr std::uint8_t kOutputTwoDigitsBit = 0x10;

// Has static storage because BindFlag keeps references to the entries for as long as the bindings
// exist. Only the last entry is inverted and records a statement.
const FlagProperty kFlagProperties[] = {
    {"ImportAutotranscode", settings::kGerberAutoFeatures, settings::kAutotranscodeBit},
    {"ImportAllApSameUnits", settings::kGerberApertureUnits,
     settings::kAllApertureFilesSameUnitsBit},
    {"ImportGerberUnitsSameAsAp", settings::kGerberApertureUnits,
     settings::kGerberUnitsOfApertureFileBit},
    {"ImportApsInGerber", settings::kGerberApertureUnits, settings::kAperturesInGerberBit},
    {"ImportD03Modal", settings::kGerberInterpretation, settings::kD03ModalBit},
    {"ImportAllowD4D9", settings::kGerberInterpretation, settings::kAllowD4D9Bit},
    {"ImportKeepAllFlashes", settings::kGerberInterpretation, settings::kKeepAllFlashesBit},
    {"ImportMoveArcCenter", settings::kGerberInterpretation, settings::kMoveArcCentresBit},
    {"ImportDiscardPaths", settings::kImportOptions, kImportDiscardPathsBit},
    {"ExportGBXThermal", settings::kGerberExportOptions, settings::kThermalPrimitiveBit},
    {"ExportGBXKQZenv", settings::kGerberExportOptions, settings::kEnvironmentCommentsBit},
    {"ExportGBXSR", settings::kGerberExportOptions, settings::kStepRepeatCodesBit},
    {"ExportGBXTimeStamp", settings::kGerberExportOptions, settings::kTimeStampHeaderBit},
    {"GerberOutputG54", settings::kGerberOutputFlags, kOutputG54Bit},
    {"GerberOutput2Digits", settings::kGerberOutputFlags, kOutputTwoDigitsBit},
    {"GerberOutputDAlways", settings::kGerberOutputFlags, kOutputDAlwaysBit},
    {"GerberOutputNewline", settings::kGerberOutputFlags, kOutputNewlineBit},
    {"GerberOutputBothXY", settings::kGerberOutputFlags, kOutputBothXYBit},
    {"GerberOutputSplitPolygons", settings::kGerberOutputFlags, settings::kGerberCutHolesBit},
    {"ExportMDAFilm", settings::kMdaOptions, kMdaFilmSize},
    {"ExportMDAMergePaintScratch", settings::kMdaOptions, kMdaMergePaintScratch},
    {"ExportMDAUniqueLayerNames", settings::kMdaOptions, kMdaUniqueLayerNames},
    {"AutoSnapToElement", settings::kGerberAutoFeatures, settings::kAutoSnapBit},
    {"ZoomShowAll_Include0", settings::kImportOptions, settings::kShowAllExcludesOriginBit, true,
     kMacroShowAllIncludesOrigin},
};

// Retired options: they read false and ignore what is written.
constexpr std::string_view kRetiredFlags[] = {"ImportDiscardCircleInPolygon", "ExportGBXG36",
                                              "ExportGBXScratchPolygons"};

constexpr int kHighestLayerNumber = 255;

// These statements read what they write from the settings.
void RecordSetting(MacroStatementCode code) {
    // No value is passed along, so a setter has to store first; called earlier, the statement
    // would carry the old value.
    FileService().RecordMacroStatementCode(code, {});
}

// The display unit is asked for at each call, so the same stored length reads as a different
// number after the user changes units.
double UserLength(std::int32_t units) {
    return units / UnitsPerDisplayUnit();
}

// The lambdas capture p by reference, so it must be a table entry and never a temporary.
void BindFlag(DispatchTable& table, const FlagProperty& p) {
    table.BindMember(
        p.name,
        [&p](ScriptObjectFields&, DispatchArguments) {
            const bool set = (CamSettings().Get(p.field) & p.mask) != 0;
            // The comparison works as an exclusive or. For ZoomShowAll_Include0, which is
            // inverted, a clear bit gives false != true and so reads true, and a set bit reads
            // false.
            return ScriptVariant(set != p.inverted);
        },
        [&p](ScriptObjectFields&, DispatchArguments arguments) {
            // The same exclusive or in the other direction: writing true to an inverted property
            // gives true != true, which is false, so the bit is cleared. The value being put is
            // the last argument, so the list must not be empty.
            const bool set = arguments.back().ToBool() != p.inverted;
            const std::uint8_t byte = CamSettings().Get(p.field);
            // Reads the byte, changes the masked bit and writes the whole byte back, keeping its
            // neighbours. From 0x0B, clearing mask 0x02 gives 0x09 and setting mask 0x04 gives
            // 0x0F. The cast is needed because the bit operators widen to int.
            CamSettings().Set(p.field,
                              static_cast<std::uint8_t>(set ? byte | p.mask : byte & ~p.mask));
            if (p.record) {
                RecordSetting(*p.record);
            }
            return ScriptVariant();
        });
}

// A whole byte as a boolean: read as true when it equals trueValue (or, with
// no trueValue, when nonzero); written as 1 or 0.
void BindByteFlag(DispatchTable& table, std::string_view name, ByteField field,
                  std::optional<std::uint8_t> trueValue) {
    table.BindMember(
        name,
        [field, trueValue](ScriptObjectFields&, DispatchArguments) {
            const std::uint8_t byte = CamSettings().Get(field);
            // The two rules differ for bytes other than 0 and 1. A stored 2 reads true without a
            // trueValue, but false with a trueValue of 1.
            return ScriptVariant(trueValue ? byte == *trueValue : byte != 0);
        },
        [field](ScriptObjectFields&, DispatchArguments arguments) {
            // Writing back what was read can therefore change the byte: a 2 that read true becomes
            // 1, and a 2 that read false becomes 0.
            CamSettings().Set(field, static_cast<std::uint8_t>(arguments.back().ToBool() ? 1 : 0));
            return ScriptVariant();
        });
}

// The setter accepts a value and drops it, so a script that assigns to such a name goes on without
// an effect. The value is captured by copy and may be a temporary.
void BindConstant(DispatchTable& table, std::string_view name, ScriptVariant value) {
    table.BindMember(
        name, [value](ScriptObjectFields&, DispatchArguments) { return value; },
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(); });
}

void BindImportExportFlags(DispatchTable& table) {
    for (const FlagProperty& p : kFlagProperties) {
        BindFlag(table, p);
    }
    BindByteFlag(table, "ImportAutoloadApertures", settings::kGerberAutoloadApertures,
                 std::nullopt);
    // Only the value 1 counts as on here, so any other stored end-of-block value reads false.
    BindByteFlag(table, "ImportEOBCR", settings::kEndOfBlock, std::uint8_t{1});
    for (std::string_view name : kRetiredFlags) {
        BindConstant(table, name, ScriptVariant(false));
    }
    BindConstant(table, "HighestPossibleLayerNumber",
                 ScriptVariant(static_cast<std::int32_t>(kHighestLayerNumber)));
}

// The margin is the stored word read unsigned; it counts only while the
// knockout option is on, which a stored zero margin turns off.
void BindKnockout(DispatchTable& table) {
    table.BindMember(
        "ExportGBXKnockout",
        [](ScriptObjectFields&, DispatchArguments) {
            // With the option off, the property reads 0 even if a nonzero margin is still stored,
            // so a script sees whether knockout is in effect from this one number.
            if ((CamSettings().Get(settings::kGerberExportOptions) & kGbxKnockoutBit) == 0) {
                return ScriptVariant(0.0);
            }
            const auto margin =
                static_cast<std::uint32_t>(CamSettings().Get(settings::kGerberKnockoutMargin));
            return ScriptVariant(margin / UnitsPerDisplayUnit());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // A length that cannot be converted leaves both the margin and the option as they
            // were.
            const std::optional<std::int32_t> margin =
                ConvertScriptLength(arguments.back().ToDouble());
            if (!margin) {
                return ScriptVariant();
            }
            CamSettings().Set(settings::kGerberKnockoutMargin, *margin);
            const std::uint8_t options = CamSettings().Get(settings::kGerberExportOptions);
            // The option follows the margin within the same put, so the two agree afterwards. From
            // options 0x01, a nonzero margin gives 0x05; a later zero margin gives 0x01 again, and
            // the other export flags are untouched.
            CamSettings().Set(settings::kGerberExportOptions,
                              static_cast<std::uint8_t>(*margin != 0 ? options | kGbxKnockoutBit
                                                                     : options & ~kGbxKnockoutBit));
            return ScriptVariant();
        });
}

// A length setting: a put stores the checked value into the field and the
// words that follow it (count in all), then records its statement, refused
// value or not.
struct LengthProperty {
    std::string_view name;
    // The first word of the setting, and the only one the getter reads.
    LengthField field;
    // How many consecutive 32-bit words receive the value. Raising it overwrites whatever settings
    // follow the field, so it has to match the layout of the record.
    std::size_t count = 1;
    std::optional<MacroStatementCode> record = std::nullopt;
};

// The air gap is the trace-to-trace clearance; the trace-to-pad and
// pad-to-pad clearances that follow it are made equal to it.
const LengthProperty kLengthProperties[] = {
    {"SnapTolerance", settings::kSnapTolerance},
    {"DRCMaxAirGap", settings::kDrcTraceToTrace, 3},
    {"DRCMaskToMask", settings::kDrcMaskToMask, 1, kMacroDrcMaskToMask},
};

// Holds p by reference like BindFlag, so the entry must stay alive as long as the table uses it.
void BindLength(DispatchTable& table, const LengthProperty& p) {
    table.BindMember(
        p.name,
        [&p](ScriptObjectFields&, DispatchArguments) {
            // For DRCMaxAirGap this is the trace-to-trace clearance alone; if the other two were
            // set differently elsewhere, the difference does not show here.
            return ScriptVariant(UserLength(CamSettings().Get(p.field)));
        },
        [&p](ScriptObjectFields&, DispatchArguments arguments) {
            if (const auto units = ConvertScriptLength(arguments.back().ToDouble())) {
                for (std::size_t i = 0; i < p.count; ++i) {
                    // The offset counts bytes, so a count of 3 writes at the field's offset, at 4
                    // bytes past it and at 8 bytes past it.
                    CamSettings().Set(LengthField{p.field.offset + i * sizeof(std::int32_t)},
                                      *units);
                }
            }
            // Stands outside the conversion check, so after a refused value the statement repeats
            // the length that is still stored.
            if (p.record) {
                RecordSetting(*p.record);
            }
            return ScriptVariant();
        });
}

void BindLengths(DispatchTable& table) {
    for (const LengthProperty& p : kLengthProperties) {
        BindLength(table, p);
    }
    // Bound apart from the length table because the setting is a double that is stored and read
    // without unit conversion.
    table.BindMember(
        "RasterResolution",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(CamSettings().Get(settings::kRasterResolution));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const double value = arguments.back().ToDouble();
            // A value that fails the check is neither stored nor recorded, unlike a refused
            // length, which still records its statement.
            if (CheckRasterResolution(value)) {
                CamSettings().Set(settings::kRasterResolution, value);
                RecordSetting(kMacroRasterResolution);
            }
            return ScriptVariant();
        });
}

// The first layer of the reference job for the net compare; 1 leaves the
// stored layer as it was.
void BindReferenceStartLayer(DispatchTable& table) {
    table.BindMember(
        "REFStartLayer",
        [](ScriptObjectFields&, DispatchArguments) {
            // This value lives in the job side state and not in the settings record, so it is read
            // from there.
            return ScriptVariant(static_cast<std::int32_t>(JobSideState().referenceJobLayer));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::int32_t layer = arguments.back().ToLong();
            // An invalid layer number ends the put before anything is changed or recorded.
            if (!IsValidLayerNumber(layer)) {
                return ScriptVariant();
            }
            SetREFStart(layer, std::nullopt);
            // Runs for each valid number, including 1, for which the stored layer stays as it was.
            RecordSetting(kMacroReferenceStartLayer);
            return ScriptVariant();
        });
}

void BindApplicationValues(DispatchTable& table) {
    // These two properties go to the application's current folder and status line, not to the
    // settings record, and record no macro statement.
    table.BindMember(
        "CurrentDirectory",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(GetCurrentFolder(false));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            SetCurrentFolderFromPath(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember(
        "StatusLineMessage",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(StatusText()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // Uses the same status text in which a selection pass reports its count, so the later
            // of the two writes is the one that remains.
            SetStatusText(arguments.back().ToText());
            return ScriptVariant();
        });
}

} // namespace

// The groups bind distinct names and do not depend on each other, so their order is free. A new
// property must not reuse a name bound by another group.
void BindSettingsMembers(DispatchTable& table) {
    BindImportExportFlags(table);
    BindKnockout(table);
    BindLengths(table);
    BindReferenceStartLayer(table);
    BindApplicationValues(table);
}

} // namespace kv
