/*
 * Connects the component and package commands to the engines in ComponentEngines(). A handler
 * first asks for what its engine needs, such as a path, a package, a layer or a name, and Cancel
 * ends it before the engine is called. The engines are function members that can be empty, so the
 * enablers test them, and the table repeats that test just before it runs a handler. The engines
 * are looked up when a rule or handler runs, not when it is registered, so one installed later
 * enables its command at the next update pass.
 */
#include "app/ui/commands/component_commands.hpp"

#include "app/document/component_commands.hpp"
#include "app/document/job_document.hpp"
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_folders.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "app/ui/dialogs/package_dialogs.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/ui/components_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/system.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kDocumentationFile = "Documentation/Components in CAM Software.pdf";
constexpr const char* kNewPackagePrompt =
    "If first layer contains one polyon only, it will be the package outline and the next layer "
    "contains the pins, with pin 1 selected.\nOtherwise outline will be generated from pins "
    "bounding box.\nPackage center is at cursor.\nThe third layer (optional) is for stencil "
    "data.";

// Read at the moment of the call: handlers that call this after their dialogs get the crosshair as
// it stands then.
lPOINT CursorPoint() {
    return view::TheView().crosshair;
}

// Layers count from 1, so a highest used layer of 0 means that the bank of selected elements is
// empty.
bool HasSelection() {
    return Board().banks[kSelectedBank].highestUsedLayer != 0;
}

// The package form over the library; -1 when none was chosen.
int ChoosePackage() {
    return ComponentEngines().choosePackage(-1);
}

// A save dialog proposing the job title with the extension; empty on Cancel.
std::string AskSavePath(const std::string& title, const std::string& filter,
                        const std::string& extension, QWidget* parent) {
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.title = title;
    setup.filter = filter;
    setup.defaultExtension = extension;
    // The extension serves both the proposed name and the default the dialog gets, so the two
    // agree. With "csv" the proposal is the job title with that extension.
    setup.fileName = GetJobTitleWithExtension(extension);
    CCustomFileDialog dialog(setup, parent);
    // Cancel and an accepted dialog without a path both give the empty string, so callers have one
    // case to test.
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return {};
    }
    return dialog.Paths().front();
}

void ImportPackagesCommand(QWidget* parent) {
    CustomFileDialogSetup setup;
    setup.title = "Import Packages";
    setup.severalFiles = true;
    setup.folder = GetImportFolderRef();
    setup.filter = BuildFileDialogFilter(
        kAllFilesLast,
        {{"Tessaralon Packages", "qxtpkg"}, {"ODB++ EDA", "txt"}, {"KiCad", "kicad_mod"}});
    CCustomFileDialog dialog(setup, parent);
    // One counter goes through the calls for all chosen files and is reported once at the end. The
    // report is made even when no file was handled, and then it gets 0.
    int newCount = 0;
    RunFileDialogForEachPath(
        dialog, [&newCount](const std::string& path) { ImportPackagesFile(path, newCount); });
    ReportImportedPackages(newCount);
}

void ExportPackagesCommand(PackageFileFormat format, QWidget* parent) {
    // This one flag picks the filter and the extension, which must match: the ODB++ format takes
    // "txt" for both, and any other format takes "qxtpkg".
    const bool odb = format == PackageFileFormat::OdbEda;
    const std::string path = AskSavePath(
        "",
        BuildFileDialogFilter(kNoAllFiles, {odb ? FileFilterKind{"ODB++ EDA", "txt"}
                                                : FileFilterKind{"Tessaralon Packages", "qxtpkg"}}),
        odb ? "txt" : "qxtpkg", parent);
    if (!path.empty()) {
        RunGuarded([&] { ExportPackagesFile(format, path); });
    }
}

// Import and export share this filter, so a file written by one is listed by the other.
std::string PickAndPlaceFilter() {
    return BuildFileDialogFilter(kNoAllFiles, {{"Tessaralon Pick-and-Place", "qxtpnp"}});
}

void ImportComponentsCommand(QWidget* parent) {
    // The open flag keeps its default here, while AskSavePath clears it to get a save dialog.
    // Several files are not asked for, so the first path is the one used.
    CustomFileDialogSetup setup;
    setup.filter = PickAndPlaceFilter();
    setup.defaultExtension = "qxtpnp";
    CCustomFileDialog dialog(setup, parent);
    if (dialog.exec() == QDialog::Accepted && !dialog.Paths().empty()) {
        const std::string path = dialog.Paths().front();
        RunGuarded([&path] { ImportComponentsFile(path); });
    }
}

void ExportComponentsCommand(QWidget* parent) {
    const std::string path = AskSavePath("", PickAndPlaceFilter(), "qxtpnp", parent);
    if (!path.empty()) {
        // The guard covers the engine's work and not the dialog; an empty path from Cancel has
        // already ended the command.
        RunGuarded([&path] { ExportComponentsFile(path); });
    }
}

void CentroidCommand(QWidget* parent) {
    const std::string path = AskSavePath(
        "", BuildFileDialogFilter(kNoAllFiles, {{"Centroid Files", "csv"}}), "csv", parent);
    if (path.empty()) {
        return;
    }
    const std::vector<std::string>& names = CentroidSeparatorNames();
    // The remembered separator is an index into names and must lie within it, as the lookup below
    // is unchecked.
    int separator = ComponentCommandMemory().centroidSeparator;
    std::string text = names[static_cast<std::size_t>(separator)];
    // Given a string pointer, the dialog starts from this text and hands back a text, which must
    // be turned into an index again.
    CComboBoxDlg dialog("Separator Character", names, &text, {}, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const auto chosen = std::find(names.begin(), names.end(), text);
    // A text found at position 2 makes the separator 2. A text that is not in the list leaves the
    // remembered separator in force.
    if (chosen != names.end()) {
        separator = static_cast<int>(chosen - names.begin());
    }
    // Starts after both dialogs, so the wait cursor covers the writing alone. There is no guard
    // here: what the save throws is caught by the one in CommandTable::Run.
    const WaitCursorScope wait;
    SaveCentroidFile(path, separator);
}

void GenerateCamDataCommand() {
    // The package comes first, so Cancel ends the command without a complaint about layers.
    const int index = ChoosePackage();
    if (index < 0) {
        return;
    }
    const int first = FirstOfThreeEmptyLayers();
    // 0 means that no run of three was found, as layers count from 1. A result of 5 stands for
    // layers 5, 6 and 7.
    if (first == 0) {
        ErrorBoxText("Cannot find three consecutive empty layers");
        return;
    }
    RunGuarded([&] { GeneratePackageCamData(index, first, CursorPoint()); });
}

void NewPackageCommand(QWidget* parent) {
    // The current layer is the proposal, and the picker overwrites it with the user's choice among
    // the shown layers.
    int first = CurrentLayer();
    CPickLayerDlg picker("Pick First Layer", kNewPackagePrompt, SET_OF_SMALL_INTS(IsLayerShown, 0),
                         &first, parent);
    if (picker.exec() != QDialog::Accepted) {
        return;
    }
    // A negative index means that no package has been created yet; the form then starts with an
    // empty name and the part number "Unknown". Otherwise it repeats the last package's values.
    // Both are copies, so editing or cancelling leaves the record as it was.
    const LAST_CREATED_PACKAGE& last = LastCreatedPackage();
    std::string name = last.index >= 0 ? last.name : std::string();
    std::string partNumber = last.index >= 0 ? last.partNumber : std::string("Unknown");
    CPackageDialog dialog(&name, &partNumber, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    RunGuarded([&] {
        // The record is read again after the creation, so the form opens on the new package. If
        // the creation fails or throws, the form stays closed.
        if (CreatePackageFromCamData(first, CursorPoint(), name, partNumber)) {
            ComponentEngines().choosePackage(LastCreatedPackage().index);
        }
    });
}

// "Pick a Ref Designator" over the shown components' designators.
void SelectByRefDesCommand(QWidget* parent) {
    std::vector<std::string> names;
    {
        // The inner block ends the wait cursor before the message or the dialog appears.
        const WaitCursorScope wait;
        names = ComponentEngines().shownReferenceDesignators();
    }
    if (names.empty()) {
        ErrorBoxText("No components found");
        return;
    }
    // Given an int pointer, the dialog works with an index, in contrast to the text used for the
    // separator. The list is known to hold a name here, so the starting index 0 is valid.
    int picked = 0;
    CComboBoxDlg dialog("Pick a Ref Designator", names, &picked, {}, parent);
    if (dialog.exec() == QDialog::Accepted) {
        const std::string& name = names[static_cast<std::size_t>(picked)];
        RunGuarded([&name] { ComponentEngines().selectComponentsByRefDes(name); });
    }
}

// Shared by the commands whose engine takes a package index. A negative index from the form ends
// the command quietly, and the guard covers the engine's call alone.
void WithChosenPackage(const std::function<void(int)>& engine) {
    const int index = ChoosePackage();
    if (index >= 0) {
        RunGuarded([&] { engine(index); });
    }
}

void ConvertSimilarCommand(QWidget* parent) {
    // A copy of the remembered prefix is edited, so Cancel leaves the remembered one unchanged.
    std::string prefix = ComponentCommandMemory().referencePrefix;
    CTextDialog dialog("Reference Designator Prefix", &prefix, {}, {}, parent);
    if (dialog.exec() == QDialog::Accepted) {
        RunGuarded([&prefix] { ConvertSimilarWithPrefix(prefix); });
    }
}

// The enabler and the handler of the documentation command both use this, so the file tested is
// the file opened.
std::string DocumentationPath() {
    return GetExeSiblingPath(kDocumentationFile);
}

// Commands of the package library: offered while it holds packages and the
// engine is there.
template <typename F>
std::function<bool()> LibraryRule(F COMPONENT_ENGINES::*engine) {
    // Takes a pointer to the member and not its value, so each evaluation sees the engine as it is
    // then. The library is asked after the engine test has passed.
    return [engine] {
        return static_cast<bool>(ComponentEngines().*engine) && PackageLibraryHoldsPackages();
    };
}

// The same late lookup for commands that work on selected elements; the library may be empty here.
template <typename F>
std::function<bool()> SelectionRule(F COMPONENT_ENGINES::*engine) {
    return [engine] { return static_cast<bool>(ComponentEngines().*engine) && HasSelection(); };
}

void AddPackageLibraryCommands(CommandTable& commands, QWidget* parent) {
    // Builds a guarded handler for an engine that takes no arguments and whose result is not
    // needed. Like the rules, it keeps the member pointer and finds the engine when the command
    // runs.
    const auto run = [](auto engine) {
        return [engine] { RunGuarded([engine] { (ComponentEngines().*engine)(); }); };
    };
    commands.SetHooks(kCmdViewPackages, {[] {
                                             const WaitCursorScope wait;
                                             ChoosePackage();
                                         },
                                         LibraryRule(&COMPONENT_ENGINES::choosePackage),
                                         {}});
    // The two package exports share a handler, but each rule tests the writer of its own format,
    // so one can be offered while the other is disabled.
    commands.SetHooks(kCmdExportPackagesTessaralon,
                      {[parent] { ExportPackagesCommand(PackageFileFormat::Tessaralon, parent); },
                       LibraryRule(&COMPONENT_ENGINES::writePackagesFile),
                       {}});
    commands.SetHooks(kCmdExportPackagesOdb,
                      {[parent] { ExportPackagesCommand(PackageFileFormat::OdbEda, parent); },
                       LibraryRule(&COMPONENT_ENGINES::writeOdbEdaPackages),
                       {}});
    commands.SetHooks(kCmdRemoveUnusedPackages,
                      {run(&COMPONENT_ENGINES::removeUnusedPackages),
                       LibraryRule(&COMPONENT_ENGINES::removeUnusedPackages),
                       {}});
    commands.SetHooks(
        kCmdGeneratePackageCamData,
        {GenerateCamDataCommand, LibraryRule(&COMPONENT_ENGINES::generatePackageCamData), {}});
    // The engine is read inside the lambda, when the command runs; read outside, it would be fixed
    // at registration and might still be empty.
    commands.SetHooks(kCmdSelectComponentsOfPackage,
                      {[] { WithChosenPackage(ComponentEngines().selectComponentsOfPackage); },
                       LibraryRule(&COMPONENT_ENGINES::selectComponentsOfPackage),
                       {}});
    commands.SetHooks(kCmdSelectPadsOfPackage,
                      {[] { WithChosenPackage(ComponentEngines().selectPadsOfPackage); },
                       LibraryRule(&COMPONENT_ENGINES::selectPadsOfPackage),
                       {}});
    commands.SetHooks(kCmdSelectSmdComponents,
                      {run(&COMPONENT_ENGINES::selectSmdComponents),
                       LibraryRule(&COMPONENT_ENGINES::selectSmdComponents),
                       {}});
    commands.SetHooks(kCmdExportComponents, {[parent] { ExportComponentsCommand(parent); },
                                             LibraryRule(&COMPONENT_ENGINES::writePickAndPlaceFile),
                                             {}});
    // The separator dialog needs no rule of its own; the command depends on the engine that writes
    // the file and on a library with packages.
    commands.SetHooks(kCmdSaveCentroidFile, {[parent] { CentroidCommand(parent); },
                                             LibraryRule(&COMPONENT_ENGINES::writeCentroidCsv),
                                             {}});
    commands.SetHooks(kCmdGenerateStencilLayer,
                      {run(&COMPONENT_ENGINES::generateComponentStencilLayers),
                       LibraryRule(&COMPONENT_ENGINES::generateComponentStencilLayers),
                       {}});
    commands.SetHooks(kCmdGenerateFootprints,
                      {run(&COMPONENT_ENGINES::generateFootprintLayers),
                       LibraryRule(&COMPONENT_ENGINES::generateFootprintLayers),
                       {}});
    commands.SetHooks(kCmdComponentLayersToPads,
                      {run(&COMPONENT_ENGINES::componentLayersToPads),
                       LibraryRule(&COMPONENT_ENGINES::componentLayersToPads),
                       {}});
}

} // namespace

// Most dialogs open over the parent, while the components dialog is given the view itself.
void AddComponentCommands(CommandTable& commands, QWidget* parent, QWidget& view) {
    AddPackageLibraryCommands(commands, parent);
    commands.SetHooks(kCmdSelectComponentByRefDes,
                      {[parent] { SelectByRefDesCommand(parent); },
                       LibraryRule(&COMPONENT_ENGINES::selectComponentsByRefDes),
                       {}});
    // Needs a job with at least one used layer and no package library.
    commands.SetHooks(
        kCmdComponentsDialog,
        {[&view] { ShowComponentsDialog(view); }, [] { return HighestUsedLayer() != 0; }, {}});
    commands.SetHooks(kCmdValidateComponents,
                      {[] { ComponentEngines().validateComponents(); },
                       [] {
                           // Both members are tested before hasShownComponents is called, because
                           // calling an empty std::function throws.
                           const COMPONENT_ENGINES& engines = ComponentEngines();
                           return engines.validateComponents && engines.hasShownComponents &&
                                  engines.hasShownComponents();
                       },
                       {}});
    // An existing library is enough, even an empty one, since the import is what fills it. The
    // exports need packages in it.
    commands.SetHooks(kCmdImportPackages, {[parent] { ImportPackagesCommand(parent); },
                                           [] { return ComponentEngines().libraryExists; },
                                           {}});
    commands.SetHooks(kCmdImportComponents, {[parent] { ImportComponentsCommand(parent); },
                                             [] { return ComponentEngines().libraryExists; },
                                             {}});
    // Asks for a library to add to and for at least one used layer to take the shapes from.
    commands.SetHooks(kCmdCreatePackageFromCamData,
                      {[parent] { NewPackageCommand(parent); },
                       [] { return ComponentEngines().libraryExists && HighestUsedLayer() != 0; },
                       {}});
    commands.SetHooks(kCmdSelectSimilarFootprints,
                      {[] {
                           const WaitCursorScope wait;
                           // Stays 0 if the engine throws: the inner guard reports the error, the
                           // code below still runs, and the view is left where it is. A positive
                           // count moves the view to the selection.
                           int found = 0;
                           RunGuarded(
                               [&found] { found = ComponentEngines().selectSimilarFootprints(); });
                           // The engine cannot reach the view: the fit is the dispatch's.
                           if (found > 0) {
                               view::ZoomOnSelection(view::TheView());
                           }
                       },
                       SelectionRule(&COMPONENT_ENGINES::selectSimilarFootprints),
                       {}});
    commands.SetHooks(kCmdConvertSimilarToComponents,
                      {[parent] { ConvertSimilarCommand(parent); },
                       SelectionRule(&COMPONENT_ENGINES::convertSimilarToComponents),
                       {}});
    // The file is looked for in each update pass, so the item follows a file that appears or goes
    // away while the program runs.
    commands.SetHooks(kCmdComponentsDocumentation,
                      {[] { platform::Processes().OpenWithShell(DocumentationPath()); },
                       [] { return PathExists(DocumentationPath()); },
                       {}});
    // Has neither an engine nor a library rule, because the dialog works on the CAM settings alone
    // and so can be offered at any time.
    commands.SetHooks(kCmdComponentValidationOptions, {[parent] {
                                                           CompValOptionsDlg dialog(CamSettings(),
                                                                                    parent);
                                                           dialog.exec();
                                                       },
                                                       {},
                                                       {}});
    // The handler uses the document without a null test. It relies on the rule below, which the
    // table evaluates again right before the handler runs and which fails without a document or
    // with an empty text.
    commands.SetHooks(
        kCmdViewComponentText,
        {[parent] { ShowTextModal("Components", ActiveDocument()->importedComponentText, parent); },
         [] {
             const JobDocument* document = ActiveDocument();
             return document != nullptr && !document->importedComponentText.empty();
         },
         {}});
}

} // namespace kv
