/*
 * Runs the component and package commands for scripts and other callers, leaving the real work to
 * the functions held in ComponentEngines(). A command typically records its macro statement, shows
 * a status, fetches its engine through Engine() and reports once the engine has returned. A
 * missing or failing engine surfaces as an exception: some commands catch it with RunGuarded, the
 * others let it pass to their caller, and most script members add the guard themselves. The
 * engines, the last created package and the remembered prefix and separator are single
 * program-wide objects handed out by reference.
 */
#include "app/document/component_commands.hpp"

#include "app/document/job_change.hpp"
#include "automation/script_coordinates.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/point_selection.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>

namespace kv {

namespace {

std::string LowerExtension(const std::string& path) {
    std::string extension(FindExtension(path));
    // The character goes in as unsigned char because std::tolower is undefined for negative
    // values, which a plain char may hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Calls an engine the subsystem has not installed: a script reaches it
// whatever the menu offers.
template <typename F>
const F& Engine(const F& engine) {
    // Throwing here gives a readable message in place of the std::bad_function_call that calling
    // an empty std::function would raise. Inside RunGuarded it ends as a false result, elsewhere
    // it reaches the caller.
    if (!engine) {
        throw std::runtime_error("The components library is not available");
    }
    return engine;
}

// The board's current layer and only-current restriction, put back on every
// way out.
class CurrentLayerScope {
public:
    // Both values are copied at construction, so the scope has to be created before the first
    // change to the layer or the mode.
    explicit CurrentLayerScope(Job& job)
        : job_(job), layer_(job.board.currentLayer), allLayers_(job.board.allLayersMode) {}
    ~CurrentLayerScope() {
        view::SetCurrentLayer(job_, layer_, false);
        view::SetAllLayers(job_, allLayers_, false);
    }
    // A copy would put the layer and mode back a second time, at the end of its own life.
    CurrentLayerScope(const CurrentLayerScope&) = delete;
    CurrentLayerScope& operator=(const CurrentLayerScope&) = delete;

private:
    Job& job_;
    int layer_;
    bool allLayers_;
};

// Turns a void operation that throws on failure into the true or false a script member answers.
bool GuardedPath(void (*operation)(const std::string&), const std::string& path) {
    return RunGuarded([&] { operation(path); });
}

} // namespace

COMPONENT_ENGINES& ComponentEngines() {
    static COMPONENT_ENGINES engines;
    return engines;
}

bool PackageLibraryHoldsPackages() {
    const COMPONENT_ENGINES& engines = ComponentEngines();
    // Evaluated left to right: the count is asked for only when the library exists and the
    // function is installed, since calling an empty one throws.
    return engines.libraryExists && engines.packageCount && engines.packageCount() > 0;
}

LAST_CREATED_PACKAGE& LastCreatedPackage() {
    static LAST_CREATED_PACKAGE last;
    return last;
}

COMPONENT_COMMAND_MEMORY& ComponentCommandMemory() {
    static COMPONENT_COMMAND_MEMORY memory;
    return memory;
}

const std::vector<std::string>& CentroidSeparatorNames() {
    static const std::vector<std::string> names{"Tab", "Comma", "Semicolon", "Space"};
    return names;
}

char CentroidSeparatorCharacter(int index) {
    // The order must match CentroidSeparatorNames(), as one index serves both: 2 is "Semicolon"
    // and ';'. An index outside 0 to 3, such as -1 or 4, gives a tab.
    static constexpr char kCharacters[] = {'\t', ',', ';', ' '};
    return index >= 0 && index < 4 ? kCharacters[index] : '\t';
}

bool ImportPackagesFile(const std::string& path, int& newCount) {
    FileService().RecordMacroStatementCode(kMacroImportPackages, {path});
    WorkingStatus("Importing %s", std::string(GetFileNamePart(path)));
    const COMPONENT_ENGINES& engines = ComponentEngines();
    // Lower-cased so that a KICAD_MOD file finds the same reader as a kicad_mod one.
    const std::string extension = LowerExtension(path);
    return RunGuarded([&] {
        CAMUserMessages messages("Import packages", false);
        if (extension == "qxtpkg") {
            // A reader that throws leaves newCount as it was, because the addition takes place
            // only after the reader has returned. The caller's running total over several files
            // therefore survives a bad file.
            newCount += Engine(engines.readPackagesFile)(path, messages);
        } else if (extension == "kicad_mod") {
            newCount += Engine(engines.readKiCadFootprint)(path, messages);
        } else {
            newCount += Engine(engines.importOdbEdaPackages)(path, messages);
        }
    });
}

void ReportImportedPackages(int newCount) {
    if (newCount != 0) {
        InfoBox("Packages imported. %d new", newCount);
        MarkJobModified();
    }
}

void ExportPackagesFile(PackageFileFormat format, const std::string& path) {
    WorkingStatusText("Exporting");
    const bool odb = format == PackageFileFormat::OdbEda;
    FileService().RecordMacroStatementCode(
        odb ? kMacroExportPackagesOdb : kMacroExportPackagesTessaralon, {path});
    const COMPONENT_ENGINES& engines = ComponentEngines();
    // The statement is already recorded when a missing or failing writer throws here; the message
    // below then does not appear.
    Engine(odb ? engines.writeOdbEdaPackages : engines.writePackagesFile)(path);
    InfoBox("Exported to \"%s\"", path);
}

void ImportComponentsFile(const std::string& path) {
    FileService().RecordMacroStatementCode(kMacroImportComponents, {path});
    const CBusyScope busy(1);
    WorkingStatusText("Importing");
    // An exception leaves through this line, so the status message below stands for a completed
    // import; the busy scope ends on either way out.
    Engine(ComponentEngines().readPickAndPlaceFile)(path);
    StatusMessage("Imported from %s", path);
}

void ExportComponentsFile(const std::string& path) {
    FileService().RecordMacroStatementCode(kMacroExportComponents, {path});
    const CBusyScope busy(1);
    WorkingStatusText("Exporting");
    Engine(ComponentEngines().writePickAndPlaceFile)(path);
    StatusMessage("Exported to %s", path);
}

void SaveCentroidFile(const std::string& path, int separator) {
    // Remembered before writing, so the choice is kept even when saving fails. The index is stored
    // unchanged; only the character lookup replaces one out of range by a tab.
    ComponentCommandMemory().centroidSeparator = separator;
    const CBusyScope busy(1);
    const bool saved = RunGuarded([&] {
        CAMUserMessages messages("Saving", false);
        Engine(ComponentEngines().writeCentroidCsv)(path, CentroidSeparatorCharacter(separator),
                                                    messages);
    });
    if (saved) {
        StatusMessage("Centroid data saved to %s", path);
    }
}

bool CreatePackageFromCamData(int firstLayer, lPOINT centre, const std::string& name,
                              const std::string& partNumber) {
    // Recorded before the engine is looked up, so the statement is there even when the call below
    // throws or answers false.
    FileService().RecordMacroStatementCode(kMacroCreatePackageFromCamData,
                                           {firstLayer, centre.x, centre.y, name, partNumber});
    return Engine(ComponentEngines().createPackageFromCamData)(firstLayer, centre, name,
                                                               partNumber);
}

bool GeneratePackageCamData(int index, int firstLayer, lPOINT point) {
    const COMPONENT_ENGINES& engines = ComponentEngines();
    // The statement carries the package's name where the engine call takes its index. The name is
    // fetched while the arguments are built, so a missing packageName engine throws before
    // anything is recorded.
    FileService().RecordMacroStatementCode(
        kMacroCreateCamDataForPackage,
        {Engine(engines.packageName)(index), firstLayer, point.x, point.y});
    return Engine(engines.generatePackageCamData)(index, firstLayer, point);
}

int FirstOfThreeEmptyLayers() {
    int run = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        // Counts the empty layers ending at this one; a layer with data starts the count again.
        // With data in layers 1, 2 and 4 only, the count reaches 3 at layer 7 and the answer is 5.
        run = LayerHasData(layer) ? 0 : run + 1;
        if (run == 3) {
            return layer - 2;
        }
    }
    return 0;
}

bool ConvertSimilarWithPrefix(const std::string& prefix) {
    COMPONENT_COMMAND_MEMORY& memory = ComponentCommandMemory();
    if (prefix.empty()) {
        memory.referencePrefix = "R";
        return false;
    }
    memory.referencePrefix = prefix;
    // The prefix is stored before the engine runs, "u" becoming "U", so it is remembered even if
    // the conversion throws.
    std::transform(memory.referencePrefix.begin(), memory.referencePrefix.end(),
                   memory.referencePrefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Engine(ComponentEngines().convertSimilarToComponents)(DisplayUnits(), memory.referencePrefix);
    return true;
}

bool SelectPin(Job& job, const std::string& name) {
    const LAST_CREATED_PACKAGE& last = LastCreatedPackage();
    if (last.index < 0) {
        ErrorBoxText("No data for last created package");
        return false;
    }
    // Names are compared exactly, case included, and with duplicate names the first pin in the
    // list is taken.
    const auto pin = std::find_if(last.pins.begin(), last.pins.end(),
                                  [&name](const PACKAGE_PIN& p) { return p.name == name; });
    if (pin == last.pins.end()) {
        ErrorBox("Did not find pin \"%s\"", name);
        return false;
    }
    // Pin positions are relative to the package centre: placement (1000, 2000) and pin (50, -20)
    // give the point (1050, 1980).
    const lPOINT at{last.placement.x + pin->position.x, last.placement.y + pin->position.y};
    {
        // The pick is confined to the pin layer so that elements on other layers do not compete
        // for the same point. The braces end the scope right after it, which restores the user's
        // layer and mode before any error box below.
        const CurrentLayerScope scope(job);
        view::SetCurrentLayer(job, last.pinLayer, false);
        view::SetAllLayers(job, false, false);
        view::SelectElementAtPoint(job, 0, at, false);
    }
    // Success is read from the selection itself: a selected bank with no used layer means the pick
    // found nothing.
    if (job.board.banks[kSelectedBank].highestUsedLayer == 0) {
        ErrorBox("No visible data in layer %d", last.pinLayer);
        return false;
    }
    return true;
}

void BindComponentMembers(DispatchTable& table) {
    table.BindMember(
        "CreatePackageFromCAMData", [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::optional<lPOINT> centre =
                UserXYToPoint(arguments[1].ToDouble(), arguments[2].ToDouble());
            // Stays false when the coordinates are refused or the engine throws, so the script
            // gets an answer in each case. Refused coordinates also leave no macro statement.
            bool made = false;
            if (centre) {
                RunGuarded([&] {
                    made = CreatePackageFromCamData(arguments[0].ToLong(), *centre,
                                                    arguments[3].ToText(), arguments[4].ToText());
                });
            }
            return ScriptVariant(made);
        });
    table.BindMember(
        "CreateCAMDataForPackage", [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::optional<lPOINT> point =
                UserXYToPoint(arguments[2].ToDouble(), arguments[3].ToDouble());
            bool made = false;
            if (point) {
                RunGuarded([&] {
                    const std::string name = arguments[0].ToText();
                    const int index = Engine(ComponentEngines().findPackageByName)(name);
                    if (index < 0) {
                        ErrorBox("Cannot find package with name: %s", name);
                        // Leaves only the guarded lambda; the member still answers, with made at
                        // false.
                        return;
                    }
                    made = GeneratePackageCamData(index, arguments[1].ToLong(), *point);
                });
            }
            return ScriptVariant(made);
        });
    table.BindMember("ImportPackages", [](ScriptObjectFields&, DispatchArguments arguments) {
        int newCount = 0;
        const bool read = ImportPackagesFile(arguments[0].ToText(), newCount);
        // Called whatever the result: a reader that threw has added nothing, and a count of 0
        // shows no message and leaves the job unmodified.
        ReportImportedPackages(newCount);
        return ScriptVariant(read);
    });
    table.BindMember(
        "ExportPackagesTessaralon", [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::string path = arguments[0].ToText();
            // The export returns nothing, so the answer is whether it ran through without an
            // exception.
            return ScriptVariant(
                RunGuarded([&path] { ExportPackagesFile(PackageFileFormat::Tessaralon, path); }));
        });
    table.BindMember("ExportPackagesODB", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::string path = arguments[0].ToText();
        return ScriptVariant(
            RunGuarded([&path] { ExportPackagesFile(PackageFileFormat::OdbEda, path); }));
    });
    table.BindMember("ImportComponents", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(GuardedPath(ImportComponentsFile, arguments[0].ToText()));
    });
    table.BindMember("ExportComponents", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(GuardedPath(ExportComponentsFile, arguments[0].ToText()));
    });
    table.BindMember("SelectPin", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(SelectPin(CurrentJob(), arguments[0].ToText()));
    });
}

} // namespace kv
