/*
 * Binds the Components menu's engine table to the code that does the work: the bridge's package
 * browser hook is set first, then the slots of ComponentEngines(). The engines look up
 * CurrentJob() and QXT::JobPackages() when they are called, not when they are installed, so one
 * installation follows whichever job and library are current at that moment. The browser is
 * reached in two hops, from choosePackage through QXT::ShowPackages to the bridge hook. Where an
 * engine marks the job modified, it does so only for a count other than 0.
 */
#include "app/ui/commands/component_engines.hpp"

#include "app/bridge/bridge_forms.hpp"
#include "app/document/component_commands.hpp"
#include "app/document/job_change.hpp"
#include "app/document/layer_order.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "camcommon/components/package_usage.hpp"
#include "camcommon/components/pick_and_place.hpp"
#include "camcommon/import/kicad_footprint.hpp"
#include "camcommon/layers/component_layers.hpp"
#include "camcommon/packages/package_from_landings.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "camcommon/select/component_texts.hpp"
#include "camcommon/ui/component_selection.hpp"
#include "camcommon/ui/component_tools.hpp"
#include "camcommon/ui/package_browser.hpp"
#include "camcommon/ui/validation_command.hpp"
#include "edit/pads/similar_components.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigation/layer_zoom.hpp"
#include "view/navigation/view_state.hpp"

#include <QApplication>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// Returns the index the browser came back with. choice.removed carries two facts: being set at all
// brings up the report, while only a count other than 0 marks the job modified. A count of 3 does
// both, a count of 0 is just reported, and an unset one does neither.
int ChooseInPackageBrowser(int preselected) {
    const QXT::PACKAGE_CHOICE choice =
        QXT::ShowPackages(CurrentJob(), preselected, bridge::ShowPackages);
    if (choice.removed) {
        if (*choice.removed != 0) {
            MarkJobModified();
        }
        InfoBoxText(CountText(*choice.removed, "unused package", "removed", false));
    }
    return choice.index;
}

// The package's layers alone shown and in view, and the package remembered
// for New From CAM Data and SelectPin.
bool GenerateCamData(int index, int first, lPOINT point) {
    // The index is used as given, so the caller must pass one the library holds. The returned last
    // layer closes the range that starts at first, and that one set then decides what is shown,
    // what is zoomed to and what the status message names.
    const int last = QXT::GeneratePackageCamData(CurrentJob(), index, first, point);
    SET_OF_SMALL_INTS layers;
    AddRangeToSet(layers, {first, last});
    MakeOnlyLayersVisible(layers, false);
    view::ZoomToLayers(view::TheView(), layers, 0, 0, true, false);
    const QXT::PackageInfo& package = QXT::JobPackages()[index];
    LAST_CREATED_PACKAGE& remembered = LastCreatedPackage();
    // The assignment replaces the whole record with an empty pin list, so pins of a package placed
    // earlier cannot linger when the loop appends the new ones.
    remembered = {index, first + 1, point, package.name, package.manufacturerPartNumber, {}};
    for (const QXT::PIN_CENTRE& pin : QXT::PinCentres(package)) {
        // Pin centres are relative to the package, and adding the insertion point puts them on the
        // board: a centre of (100, 50) with the point at (1000, 2000) is remembered as (1100,
        // 2050).
        remembered.pins.push_back({pin.name, pin.centre + point});
    }
    StatusMessage("Added to %s", FormatLayerSetText(layers, false));
    return true;
}

} // namespace

void InstallComponentEngines() {
    // activeWindow() is asked at each call, so the browser's parent is the window active then, or
    // null when the application has none active.
    bridge::BridgeForms().showPackages = [](const std::string& packages, int index,
                                            const std::string& usedIds) {
        return ShowPackageBrowser(packages, index, usedIds, QApplication::activeWindow());
    };
    COMPONENT_ENGINES& engines = ComponentEngines();
    engines.libraryExists = true;
    // A callable rather than a stored number, so packages loaded or removed later are counted at
    // the next query.
    engines.packageCount = [] { return QXT::JobPackages().Count(); };
    engines.findPackageByName = [](const std::string& name) {
        return QXT::JobPackages().FindPackageByName(name);
    };
    // An index without a package gives an empty name instead of a null dereference.
    engines.packageName = [](int index) {
        const QXT::PackageInfo* package = QXT::JobPackages().Find(index);
        return package != nullptr ? package->name : std::string();
    };
    // The loader needs a map to fill, but it is dropped on return: only the loader's result
    // reaches the caller. The unnamed messages parameter is there to fit the slot's signature. The
    // two import engines below follow the same pattern.
    engines.readPackagesFile = [](const std::string& path, QXT::IUserMessages&) {
        std::map<int, int> map;
        return QXT::JobPackages().LoadPackagesFile(path, map);
    };
    engines.readKiCadFootprint = [](const std::string& path, QXT::IUserMessages&) {
        std::map<int, int> map;
        return QXT::ImportFootprintFile(QXT::JobPackages(), path, map);
    };
    engines.writePackagesFile = [](const std::string& path) {
        QXT::JobPackages().WritePackagesFile(path);
    };
    engines.importOdbEdaPackages = [](const std::string& path, QXT::IUserMessages&) {
        std::map<int, int> map;
        return QXT::LoadLibraryText(QXT::JobPackages(), path, map);
    };
    engines.writeOdbEdaPackages = [](const std::string& path) {
        QXT::WriteLibraryText(QXT::JobPackages(), path);
    };
    // The reader hands back the packages it could not find, and the text window opens only when
    // there is at least one.
    engines.readPickAndPlaceFile = [](const std::string& path) {
        const std::vector<std::string> missing = ReadPickAndPlaceFile(CurrentJob(), path);
        if (!missing.empty()) {
            ShowTextModal("Missing Package Info", MissingPackagesText(missing));
        }
    };
    engines.writePickAndPlaceFile = [](const std::string& path) {
        WritePickAndPlaceFile(CurrentJob(), path);
    };
    engines.writeCentroidCsv = [](const std::string& path, char separator,
                                  QXT::IUserMessages& messages) {
        WriteCentroidCsv(CurrentJob(), path, separator, messages);
    };
    engines.choosePackage = ChooseInPackageBrowser;
    engines.generatePackageCamData = GenerateCamData;
    engines.removeUnusedPackages = [] {
        const int removed = QXT::RemoveUnusedPackages(CurrentJob());
        // The same rule as after the browser: removing nothing is still reported but leaves the
        // job's modified state alone.
        if (removed != 0) {
            MarkJobModified();
        }
        InfoBoxText(CountText(removed, "unused package", "removed", false));
    };
    engines.generateComponentStencilLayers = [] {
        QXT::GenerateComponentStencilLayers(CurrentJob());
    };
    engines.generateFootprintLayers = [] { QXT::GenerateFootprintLayers(CurrentJob()); };
    engines.componentLayersToPads = [] {
        if (QXT::ComponentLayersToPads(CurrentJob()) != 0) {
            MarkJobModified();
        }
    };
    engines.selectComponentsOfPackage = [](int index) {
        SelectComponentsOfPackage(CurrentJob(), index);
    };
    engines.selectPadsOfPackage = [](int index) { QXT::SelectPadsOfPackage(CurrentJob(), index); };
    engines.selectSmdComponents = [] {
        // A named local lives until the lambda returns and so spans the whole selection; an
        // unnamed temporary would be destroyed before the selection began.
        const WaitCursorScope wait;
        SelectSmdComponents(CurrentJob());
    };
    engines.shownReferenceDesignators = [] {
        const std::set<std::string> names = QXT::ShownReferenceDesignators();
        // The set iterates in ascending order without duplicates, so the vector comes out sorted
        // and unique.
        return std::vector<std::string>(names.begin(), names.end());
    };
    engines.selectComponentsByRefDes = [](const std::string& refDes) {
        SelectComponentsByRefDes(CurrentJob(), refDes);
    };
    engines.hasShownComponents = HasShownComponents;
    engines.validateComponents = [] { ValidateComponentsCommand(CurrentJob()); };
    engines.convertSimilarToComponents = [](int units, const std::string& prefix) {
        // The hooks are local to this call, so the conversion may use them only until it returns.
        // packageUnits is what the conversion passes to the hook, separate from the units given to
        // the engine.
        COMPONENT_CONVERSION_HOOKS hooks;
        hooks.addPackageFromLandings = [](int packageUnits, const std::list<LANDING>& landings) {
            return static_cast<std::uint32_t>(
                QXT::AddPackageFromLandings(QXT::JobPackages(), packageUnits, landings));
        };
        ConvertSimilarToComponents(hooks, units, prefix);
    };
    InstallComponentTools();
}

} // namespace kv
