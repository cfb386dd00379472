/*
 * Binds the import methods that scripts call and passes their arguments to the import code,
 * working on the current job where one is needed. Imports of single files return the import's own
 * result. The folder and archive imports share ImportFolderText, which gathers the names of the
 * files and then separates polarities if the script object asks for it.
 */
#include "app/document/import_members.hpp"

#include "board/job.hpp"
#include "board/layers/separate_combine.hpp"
#include "io/open/aperture_files.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/import_commands.hpp"
#include "io/open/import_status.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>
#include <string>

namespace kv {

namespace {

// The folder or archive the text gives imported into the next empty layers;
// the files found, joined by the list's separator, or nothing after a failure.
std::string ImportFolderText(ScriptObjectFields& object, bool archive, const std::string& text,
                             SeparatedList list) {
    // The list is this function's own copy, filled by the import and read back below; the caller's
    // list stays as it was.
    ImportFolderFiles(CurrentJob(), archive, false, text, ImportStatusCallback, list);
    // Separation has to follow the import, since it works on the layers then in the job.
    SeparatePolarityAfterImport(object);
    return list.text;
}

void BindFileImports(DispatchTable& table) {
    table.BindMember("ImportEnv", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::string path = arguments[0].ToText();
        // The script's path serves both as the file to read and as the name to display.
        return ScriptVariant(ReadEnvironmentFile(
            path, {.loadLayers = true, .transcode = false, .displayName = path}));
    });
    table.BindMember("ImportNetlist", [](ScriptObjectFields&, DispatchArguments arguments) {
        // The script's number goes on raised by one: 0 is passed as 1.
        return ScriptVariant(ImportNetlistFile(CurrentJob(), arguments[0].ToText(),
                                               arguments[1].ToLong() + 1, true));
    });
    table.BindMember("ImportApertures", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(ConvertApertureList(arguments[0].ToText(), {}, nullptr, false));
    });
    // The guesser takes no options text: ImportGuessEx imports as ImportGuess.
    const auto guess = [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(
            GuessAndImportRecorded(CurrentJob(), arguments[0].ToText(), arguments[1].ToLong()));
    };
    // Both names get the same handler, which reads just the first two arguments.
    table.BindMember("ImportGuess", guess);
    table.BindMember("ImportGuessEx", guess);
    table.BindMember("ImportGDS_TXT", [](ScriptObjectFields&, DispatchArguments arguments) {
        const CAM_SETTINGS& settings = CamSettings();
        // This form takes the grouping and layer choices from the settings at the time of the
        // call.
        return ScriptVariant(ImportGDSText(arguments[0].ToText(), arguments[1].ToLong(),
                                           settings.Get(settings::kGdsGroupPolygons) != 0,
                                           settings.Get(settings::kGdsPreserveLayers) != 0));
    });
    table.BindMember("ImportGDS_TXTEx", [](ScriptObjectFields&, DispatchArguments arguments) {
        // The Ex form takes the same two choices from the script, so the stored settings play no
        // part.
        return ScriptVariant(ImportGDSText(arguments[0].ToText(), arguments[1].ToLong(),
                                           arguments[2].ToBool(), arguments[3].ToBool()));
    });
}

void BindFolderImports(DispatchTable& table) {
    table.BindMember(
        "ImportDirectory", [](ScriptObjectFields& object, DispatchArguments arguments) {
            // With this separator two files come back as "a.gbr, b.gbr".
            SeparatedList list{.separator = ", ", .sign = "=", .text = {}};
            return ScriptVariant(ImportFolderText(object, false, arguments[0].ToText(), list));
        });
    table.BindMember("ImportZip", [](ScriptObjectFields& object, DispatchArguments arguments) {
        // The script's text is first turned into the form the folder import expects for an
        // archive.
        const std::string text = ZipImportText(arguments[0].ToText());
        // The names serve only as a test here: the script gets true when the gathered text is not
        // empty.
        return ScriptVariant(!ImportFolderText(object, true, text, {}).empty());
    });
}

} // namespace

void SeparatePolarityAfterImport(const ScriptObjectFields& object) {
    // The flag belongs to the script object and is read after the import, so a script has to set
    // it before calling one.
    if (object.polaritySeparateAfterImport) {
        PolaritySeparateAll();
    }
}

void BindImportMembers(DispatchTable& table) {
    BindFileImports(table);
    BindFolderImports(table);
}

} // namespace kv
