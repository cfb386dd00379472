/*
 * Keeps one current stencil model and the last used folder for the session, and offers the
 * commands that save, load and reuse that model or apply a whole folder of them. File choices come
 * from the bridge as one TAB-separated text, which Fields splits; definitions are read over the
 * settings' options and the board's D-codes. Loading replaces the current model, saving and
 * reusing need one, and a library conversion clears it. The conversion reads and sorts all models
 * first, then applies them in order and commits once.
 */
#include "generate/ui/stencil_model_commands.hpp"

#include "app/bridge/stencil_model_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generate/stencil/stencil_definition.hpp"
#include "generate/ui/stencil_run.hpp"
#include "generate/ui/stencil_settings.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr std::uint64_t kModelSizeLimit = 30000;

struct LIBRARY_MODEL {
    std::string name;
    std::unique_ptr<STENCIL_MODEL> model;
};

// The answer's TAB-separated fields.
std::vector<std::string> Fields(const std::string& answer) {
    // Never returns an empty vector: an empty answer gives one empty field, which is why
    // ConvertStencilLibrary may call front() without a test.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = answer.find('\t', start);
        fields.push_back(answer.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// Field 0 is the folder and the names follow up to the first empty field. One unreadable model
// ends the whole conversion, and as nothing has been applied by then, no partial result arises.
std::vector<LIBRARY_MODEL> ReadLibrary(const std::vector<std::string>& fields) {
    std::vector<LIBRARY_MODEL> models;
    for (std::size_t i = 1; i < fields.size() && !fields[i].empty(); ++i) {
        // No separator is added, so the folder must end with one: "D:/m/" and "a" give
        // "D:/m/a.stmod".
        const std::string path = fields[0] + fields[i] + ".stmod";
        std::string text;
        if (!ReadSmallTextFile(path, text, kModelSizeLimit)) {
            ThrowError("Cannot read model \"%s\"", path);
        }
        models.push_back({fields[i], ReadStencilModel(text)});
    }
    if (models.empty()) {
        ThrowError("No stencil models found");
    }
    // Stable, so models that compare equal keep the order in which the chooser named them.
    std::stable_sort(models.begin(), models.end(),
                     [](const LIBRARY_MODEL& a, const LIBRARY_MODEL& b) {
                         return CompareLibraryModels(*a.model, *b.model) < 0;
                     });
    return models;
}

} // namespace

bool CanUseSelection() {
    return Board().banks[kSelectedBank].highestUsedLayer != 0 && IsBankShown(kSelectedBank);
}

STENCIL_MODEL_STATE& StencilModelState() {
    static STENCIL_MODEL_STATE state;
    return state;
}

std::unique_ptr<STENCIL_MODEL> ReadStencilModel(const std::string& text) {
    return ReadStencilDefinition(text, StencilOptionsFromSettings(), *Board().dcodes);
}

// Put together anew on each call, so the tables follow the board that is current at that moment.
STENCIL_TABLES BoardStencilTables() {
    return {*Board().dcodes, Board().tools};
}

void SaveStencilModel() {
    STENCIL_MODEL_STATE& state = StencilModelState();
    if (!state.current) {
        return;
    }
    const std::string path =
        bridge::StencilModelSave(state.lastFolder, WriteStencilDefinition(*state.current));
    // An empty path means that no file was written; the remembered folder then stays as it was.
    if (!path.empty()) {
        state.lastFolder = GetFolderPart(path);
        StatusMessage("Model saved to %s", path);
    }
}

bool LoadStencilModel() {
    STENCIL_MODEL_STATE& state = StencilModelState();
    const std::vector<std::string> fields = Fields(bridge::StencilModelLoad(state.lastFolder));
    // A loaded model needs two fields, the path and the definition text; fewer count as a cancel.
    if (fields.size() < 2) {
        return false;
    }
    const std::string& path = fields[0];
    // Set before the text is read, so the next chooser starts in this folder even when the model
    // is refused.
    state.lastFolder = GetFolderPart(path);
    try {
        // The current model goes only once the new one has been read.
        state.current = ReadStencilModel(fields[1]);
    } catch (const QXT_EXCEPTION& e) {
        // The file's title is put in front so the user sees which model failed; the same text is
        // kept as the last error.
        const std::string text = GetFileTitlePart(path) + ": " + e.Text();
        ErrorBoxText(text);
        SetLastErrorText(text);
        return false;
    }
    StatusMessage("Model loaded from %s", path);
    return true;
}

int ConvertStencilLibrary() {
    STENCIL_MODEL_STATE& state = StencilModelState();
    const CWarningsScope warnings;
    const std::vector<std::string> fields = Fields(bridge::GetModels(state.lastFolder));
    if (fields.front().empty()) {
        return -1;
    }
    state.lastFolder = fields.front();
    // Stays -1 on every early way out of the command and gets the count only from the commit.
    int generated = -1;
    EditCommandScope command;
    command.Run([&] {
        std::vector<LIBRARY_MODEL> models = ReadLibrary(fields);
        if (!CheckSelectionStepRepeat()) {
            return false;
        }
        // Dropped only after the library has been read and the selection check passed. A failure
        // before this point keeps the current model, a failure in the loop below does not.
        state.current.reset();
        for (LIBRARY_MODEL& entry : models) {
            WorkingStatusText("Processing with: " + entry.name);
            // Only a negative result stops the run, and then nothing is committed; a model that
            // converts nothing lets the next one go on.
            if (ApplyStencilModel(*entry.model, BoardStencilTables()) < 0) {
                return false;
            }
        }
        // One commit after the loop puts the results of all models into a single undo step.
        generated = CommitWorkBanks(kUnselectedBank, kSelectedBank, true, true);
        ShowCountMessage(generated, "polygon", "generated", false);
        return true;
    });
    return generated;
}

int UseExistingStencilModel() {
    STENCIL_MODEL_STATE& state = StencilModelState();
    return state.current ? ApplyStencilModelChecked(*state.current, BoardStencilTables()) : -1;
}

void AddStencilModelCommands(CommandTable& commands) {
    // Looks at the state each time it is asked, so a later load, run or conversion counts at once.
    // Reusing a model also needs a usable selection, while saving needs the model alone.
    const auto hasModel = [] { return StencilModelState().current != nullptr; };
    commands.SetHooks(kCmdStencilUseModel, {[] { UseExistingStencilModel(); },
                                            [hasModel] { return hasModel() && CanUseSelection(); },
                                            {}});
    commands.SetHooks(kCmdStencilSaveModel, {SaveStencilModel, hasModel, {}});
    commands.SetHooks(kCmdStencilLoadModel, {[] { LoadStencilModel(); }, {}, {}});
    commands.SetHooks(kCmdStencilConvertLibrary, {[] { ConvertStencilLibrary(); }, {}, {}});
}

void InstallStencilModelCommands() {
    AddCommandExtension(
        [](CommandTable& commands, QWidget*) { AddStencilModelCommands(commands); });
}

} // namespace kv
