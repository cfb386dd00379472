/*
 * Gives scripts the job-level members: opening, saving and naming the job, importing files,
 * guessing file types and setting the design-rule values. Each handler converts its arguments by
 * position and passes them to a helper here or to the document, import and settings code. Most
 * imports finish with SeparatePolarityAfterImport, which receives the calling script object.
 * AddToFileList and Import work as a pair over one shared list: the first fills it, the second
 * takes it over and empties it. Members that act through the main frame send a menu command
 * instead of calling a function.
 */
#include "app/document/document_members.hpp"

#include "app/document/import_members.hpp"
#include "app/document/job_names.hpp"
#include "app/document/job_save.hpp"
#include "app/document/module_engines.hpp"
#include "app/document/open_document.hpp"
#include "app/document/save_options.hpp"
#include "app/frame/dropped_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "automation/script_arguments.hpp"
#include "automation/script_coordinates.hpp"
#include "board/job.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "io/open/open_file.hpp"
#include "io/recognise/file_guess.hpp"
#include "job/file/job_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

char UpperAt(std::string_view text, std::size_t i) {
    // Past the end the answer is a null character, which matches no case, so an empty or
    // one-letter type needs no check of its own.
    return i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])))
                           : '\0';
}

// The import kind a script's file type names by its first letter, and the
// second where the first is shared; none for any other type.
std::optional<ImportKind> ParseImportType(std::string_view type) {
    const char second = UpperAt(type, 1);
    switch (UpperAt(type, 0)) {
    case 'B':
        return ImportKind::kBitmap;
    case 'D':
        if (second == 'P') {
            return ImportKind::kDpf;
        }
        if (second == 'R') {
            return ImportKind::kDrillRout;
        }
        if (second == 'X') {
            return ImportKind::kDxf;
        }
        return std::nullopt;
    case 'G':
        if (second == 'D') {
            return ImportKind::kGdsText;
        }
        if (second == 'E') {
            return ImportKind::kGerber;
        }
        return std::nullopt;
    case 'H':
        return ImportKind::kHpgl;
    case 'I':
        return ImportKind::kIpc2581;
    case 'O':
        return ImportKind::kOdb;
    default:
        return std::nullopt;
    }
}

// The file read as the kind into the layer with its zero at the origin (in
// display units); a refused type or origin reports nothing.
bool ImportFileX(ScriptObjectFields& object, const std::string& path, std::string_view type,
                 int layer, double originX, double originY) {
    // Both conversions come before any change, so a refused origin or type leaves the current
    // layer as it was.
    const std::optional<lPOINT> origin = UserXYToPoint(originX, originY);
    const std::optional<ImportKind> kind = ParseImportType(type);
    if (!origin || !kind) {
        return false;
    }
    Job& job = CurrentJob();
    // The request below names only the path and the origin; the target layer is passed by making
    // it current, and this function does not switch back afterwards.
    view::SetCurrentLayer(job, layer, true);
    if (!ImportFileAsKind(job, *kind, ImportRequest{.path = path, .origin = *origin}, false)) {
        return false;
    }
    // Recorded only after the import has succeeded, with the origin in converted units and not as
    // the script gave it.
    FileService().RecordMacroStatementCode(kMacroImportX,
                                           {path, layer, MacroPoint{origin->x, origin->y}});
    SeparatePolarityAfterImport(object);
    return true;
}

// The files AddToFileList gathers for the next Import; program-wide, as the
// scripts of every client share it.
std::vector<std::string>& ImportFileList() {
    static std::vector<std::string> files;
    return files;
}

// Every listed file read as the kind; a refused type is error 136. The list
// is emptied whatever happened.
void ImportListedFiles(ScriptObjectFields& object, std::string_view type) {
    std::vector<std::string> files;
    // The swap empties the shared list at once, before any early return or exception below can
    // leave old paths for the next Import.
    files.swap(ImportFileList());
    // Geometry files have no ImportKind and go through their own engine, so P must be handled
    // before ParseImportType, which would refuse it.
    if (UpperAt(type, 0) == 'P') {
        const auto& read = ModuleEngines().readGeometryFile;
        if (!read) {
            ReportMemberNotAvailable("Import");
            return;
        }
        for (const std::string& path : files) {
            read(path);
        }
        SeparatePolarityAfterImport(object);
        return;
    }
    const std::optional<ImportKind> kind = ParseImportType(type);
    if (!kind) {
        ReportError(kErrScriptArguments, std::string(type));
        return;
    }
    Job& job = CurrentJob();
    for (const std::string& path : files) {
        // The result is not looked at, so a file that fails does not keep the ones after it from
        // being read.
        ImportFileAsKind(job, *kind, ImportRequest{.path = path}, false);
    }
    // Run once after the last file, not once per file.
    SeparatePolarityAfterImport(object);
}

// One line per file of the folder, "name<TAB>kind", in name order; the kind
// is the type name of what the content shows (its number where the type
// names have none), "?" for a file of no known kind.
std::string GuessFolderFileTypes(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop and so an
    // empty text, not an exception. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            paths.push_back(entry.path());
        }
    }
    // The directory iterator promises no order, so the paths are sorted to give the same text each
    // time.
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const std::filesystem::path& path : paths) {
        const std::optional<FILE_GUESS> guess = RecogniseFile(path.string());
        std::string kind = "?";
        if (guess) {
            const std::string_view name = DroppedTypeNameOfGuess(guess->kind);
            // A recognised kind without a type name still gets an answer: kind 12 with an empty
            // name is written as "12", which keeps it apart from the "?" of an unrecognised file.
            kind = name.empty() ? std::to_string(guess->kind) : std::string(name);
        }
        text += path.filename().string() + "\t" + kind + "\n";
    }
    return text;
}

// Rules, then the clearances in the order the method takes them: TT, TP,
// PP, PMask, TMask, DOuter, DOther, DPlane, DThermal, Outline, Silk.
void SetupDrcRules(std::span<const ScriptVariant> arguments) {
    // Bits 0 to 9 and bit 13 belong to the script; the others keep their stored value. With 0x0C00
    // stored and 0x2001 passed, the result is 0x2C01.
    constexpr std::uint32_t kRuleBits = 0x23FF;
    // The order in which the arguments after Rules are converted.
    constexpr std::array<int, 11> kConversionOrder = {3, 2, 1, 6, 7, 8, 9, 10, 5, 4, 11};
    CAM_SETTINGS& s = CamSettings();
    const std::uint32_t rules = s.Get(settings::kDrcRules);
    s.Set(settings::kDrcRules,
          (rules & ~kRuleBits) | (static_cast<std::uint32_t>(arguments[0].ToLong()) & kRuleBits));
    for (const int argument : kConversionOrder) {
        const std::optional<std::int32_t> units =
            ConvertScriptLength(arguments[static_cast<std::size_t>(argument)].ToDouble());
        if (!units) {
            break;
        }
        if (argument == 11) {
            s.Set(settings::kDrcSilkscreenGap, *units);
        } else {
            // The stored words lie in another order than the arguments, so the table gives the
            // word for each argument, counted from 0. The field is then addressed from the
            // trace-to-trace offset in steps of four bytes: word 2 lies 8 bytes after it.
            const std::size_t word =
                settings::kDrcClearanceWordOfArgument[static_cast<std::size_t>(argument - 1)];
            s.Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                               word * sizeof(std::int32_t)},
                  *units);
        }
    }
    // Reached after a refused length as well, since the rule bits and perhaps some clearances have
    // changed by then.
    FileService().RecordMacroStatementCode(kMacroDrcRules, {});
}

void BindJobMembers(DispatchTable& table) {
    table.BindMember("RevertToSaved", [](ScriptObjectFields&, DispatchArguments) {
        ReloadDocument(false);
        return ScriptVariant();
    });
    table.BindMember("Milestone", [](ScriptObjectFields&, DispatchArguments arguments) {
        // One member serves both directions: a nonzero argument saves the milestone, 0 restores
        // it.
        SendCommandToMainFrame(arguments[0].ToLong() != 0 ? kCmdSaveMilestone
                                                          : kCmdRestoreMilestone);
        return ScriptVariant();
    });
    // Merged from layer LayerOffset + 1 on, moved by the origin, with the
    // file's layer table; recorded.
    table.BindMember("ImportJob", [](ScriptObjectFields& object, DispatchArguments arguments) {
        if (const std::optional<lPOINT> origin =
                UserXYToPoint(arguments[2].ToDouble(), arguments[3].ToDouble())) {
            // A layer argument of 0 merges from layer 1 on. A refused origin skips both the import
            // and the polarity step.
            ImportJobFile(CurrentJob(), arguments[0].ToText(), arguments[1].ToLong() + 1, origin->x,
                          origin->y, true, false, true);
            SeparatePolarityAfterImport(object);
        }
        return ScriptVariant();
    });
    // The command asks for the folder the layer names are relative to.
    table.BindMember("ImportFromLayers", [](ScriptObjectFields& object, DispatchArguments) {
        SendCommandToMainFrame(kCmdImportFromLayerNames);
        SeparatePolarityAfterImport(object);
        // The command hands back no result here, so the answer comes from the board's dataChanged
        // flag.
        return ScriptVariant(Board().dataChanged != 0);
    });
    table.BindMember("AddToFileList", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::string path = arguments[0].ToText();
        // An empty path is the way for a script to drop what has been gathered without importing
        // it.
        if (path.empty()) {
            ImportFileList().clear();
        } else {
            ImportFileList().push_back(path);
        }
        return ScriptVariant();
    });
    table.BindMember("Import", [](ScriptObjectFields& object, DispatchArguments arguments) {
        ImportListedFiles(object, arguments[0].ToText());
        return ScriptVariant();
    });
    table.BindMember("GuessFileTypes", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::string folder = arguments[0].ToText();
        // The "?" sets a wrong path apart from an existing folder without files, which answers an
        // empty text.
        if (!IsDirectory(folder)) {
            ReportError(kErrNotADirectory, folder);
            return ScriptVariant(std::string("?"));
        }
        return ScriptVariant(GuessFolderFileTypes(folder));
    });
    table.BindMember("LayerExtension", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t layer = arguments[0].ToLong();
        // Checked before the layer table is read with this number; "?" marks a bad number, an
        // empty text a name without extension.
        if (!IsValidLayerNumber(layer)) {
            return ScriptVariant(std::string("?"));
        }
        const std::string& name = LayerDesc(layer).name;
        // The last dot counts: "top.art.gbr" gives "gbr", while "top" and "top." both give an
        // empty text.
        const std::size_t dot = name.rfind('.');
        return ScriptVariant(dot == std::string::npos ? std::string() : name.substr(dot + 1));
    });
    table.BindMember("DRCSetupRules", [](ScriptObjectFields&, DispatchArguments arguments) {
        SetupDrcRules(arguments);
        return ScriptVariant();
    });
}

} // namespace

void BindDocumentMembers(DispatchTable& table) {
    BindJobMembers(table);
    table.BindMember("NewJob", [](ScriptObjectFields&, DispatchArguments) {
        NewDocument();
        return ScriptVariant();
    });
    table.BindMember("LoadJob", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(OpenDocumentFile(arguments[0].ToText()));
    });
    table.BindMember("SaveJob", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(SaveJobAs(arguments[0].ToText()));
    });
    table.BindMember("JobName", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(GetJobPathName(true));
    });
    table.BindMember("SetJobName", [](ScriptObjectFields&, DispatchArguments arguments) {
        SetJobPathName(arguments[0].ToText());
        return ScriptVariant();
    });
    table.BindMember("ImportX", [](ScriptObjectFields& object, DispatchArguments arguments) {
        return ScriptVariant(ImportFileX(object, arguments[0].ToText(), arguments[1].ToText(),
                                         arguments[2].ToLong(), arguments[3].ToDouble(),
                                         arguments[4].ToDouble()));
    });
    table.BindMember("SetSaveOptions", [](ScriptObjectFields& object, DispatchArguments arguments) {
        SetSaveOptions(object.csvSeparator, arguments[0].ToText());
        return ScriptVariant();
    });
}

} // namespace kv
