#pragma once

#include "geometry/primitives/point.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

class Job;
class DispatchTable;

namespace QXT {
class IUserMessages;
}

// The components and packages engines the Components menu calls. Until
// that subsystem installs them every one is empty: each command offers
// itself only while its engine is there (and, for most, while the package
// library holds a package).
struct COMPONENT_ENGINES {
    // The package library exists: import of packages and components and the
    // package maker may run.
    bool libraryExists = false;
    std::function<int()> packageCount;
    // Readers answer the number of new packages and throw on a bad file.
    std::function<int(const std::string& path, QXT::IUserMessages& messages)> readPackagesFile;
    std::function<int(const std::string& path, QXT::IUserMessages& messages)> readKiCadFootprint;
    std::function<int(const std::string& path, QXT::IUserMessages& messages)> importOdbEdaPackages;
    // Writers throw on failure.
    std::function<void(const std::string& path)> writePackagesFile;
    std::function<void(const std::string& path)> writeOdbEdaPackages;
    std::function<void(const std::string& path)> readPickAndPlaceFile;
    std::function<void(const std::string& path)> writePickAndPlaceFile;
    std::function<void(const std::string& path, char separator, QXT::IUserMessages& messages)>
        writeCentroidCsv;
    // The package form: the chosen index, -1 when none; the preselected
    // index or -1.
    std::function<int(int preselected)> choosePackage;
    std::function<int(const std::string& name)> findPackageByName;
    std::function<std::string(int index)> packageName;
    std::function<bool(int index, int firstLayer, lPOINT point)> generatePackageCamData;
    std::function<bool(int firstLayer, lPOINT centre, const std::string& name,
                       const std::string& partNumber)>
        createPackageFromCamData;
    std::function<void()> removeUnusedPackages;
    std::function<void(int index)> selectComponentsOfPackage;
    std::function<void(int index)> selectPadsOfPackage;
    std::function<void()> selectSmdComponents;
    // The distinct designators of the shown components, in byte order, and
    // the components carrying one of them selected alone.
    std::function<std::vector<std::string>()> shownReferenceDesignators;
    std::function<void(const std::string& refDes)> selectComponentsByRefDes;
    // Validation runs while a shown component layer holds a component.
    std::function<bool()> hasShownComponents;
    std::function<void()> validateComponents;
    std::function<void()> generateComponentStencilLayers;
    std::function<void()> generateFootprintLayers;
    std::function<void()> componentLayersToPads;
    // Of the editing tools: the pad groups like the selected one, added to
    // the selection; their number, -1 after a message.
    std::function<int()> selectSimilarFootprints;
    std::function<void(int displayUnits, const std::string& prefix)> convertSimilarToComponents;
};
COMPONENT_ENGINES& ComponentEngines();

// Whether the package library holds a package.
bool PackageLibraryHoldsPackages();

// The package made last from CAM data, which SelectPin reads: none while the
// index is negative.
struct PACKAGE_PIN {
    std::string name;
    lPOINT position;
};
struct LAST_CREATED_PACKAGE {
    int index = -1;
    int pinLayer = 0;
    // Where the package's centre was placed; pins are relative to it.
    lPOINT placement;
    std::string name;
    std::string partNumber;
    std::vector<PACKAGE_PIN> pins;
};
LAST_CREATED_PACKAGE& LastCreatedPackage();

// What the Components menu remembers for the run: the prefix of converted
// components ("R" at first) and the centroid separator (0..3 of
// CentroidSeparatorNames).
struct COMPONENT_COMMAND_MEMORY {
    std::string referencePrefix = "R";
    int centroidSeparator = 0;
};
COMPONENT_COMMAND_MEMORY& ComponentCommandMemory();

// "Tab", "Comma", "Semicolon", "Space" and their characters.
const std::vector<std::string>& CentroidSeparatorNames();
char CentroidSeparatorCharacter(int index);

// The packages of one file added to newCount: statement ImportPackages, then
// the reader its extension names ("qxtpkg", "kicad_mod", otherwise ODB++ EDA
// text). A reader's failure is shown with its text; false then.
bool ImportPackagesFile(const std::string& path, int& newCount);
// "Packages imported. %d new" and the job marked modified when the sum of
// new packages is not 0.
void ReportImportedPackages(int newCount);
enum class PackageFileFormat : int { Tessaralon = 0, OdbEda = 1 };
// Statement, writer and "Exported to \"%s\""; the writer's exception goes to
// the caller.
void ExportPackagesFile(PackageFileFormat format, const std::string& path);
// Statement, reader or writer, then "Imported from %s" or "Exported to %s";
// the engine's exception goes to the caller.
void ImportComponentsFile(const std::string& path);
void ExportComponentsFile(const std::string& path);
// The centroid file under the guard with the separator remembered.
void SaveCentroidFile(const std::string& path, int separator);
// Statement CreatePackageFromCAMData, then the package; true when made.
bool CreatePackageFromCamData(int firstLayer, lPOINT centre, const std::string& name,
                              const std::string& partNumber);
// Statement CreateCAMDataForPackage, then the package's CAM data.
bool GeneratePackageCamData(int index, int firstLayer, lPOINT point);
// The first of three consecutive layers without data, 0 when none.
int FirstOfThreeEmptyLayers();
// An empty prefix resets it to "R" and converts nothing; otherwise it is
// kept upper-cased and the similar groups are converted with it.
bool ConvertSimilarWithPrefix(const std::string& prefix);
// Selects the element under the named pin of the last created package.
bool SelectPin(Job& job, const std::string& name);

// CreatePackageFromCAMData, CreateCAMDataForPackage, ImportPackages,
// ExportPackagesTessaralon, ExportPackagesODB, ImportComponents,
// ExportComponents and SelectPin.
void BindComponentMembers(DispatchTable& table);

} // namespace kv
