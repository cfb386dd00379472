#include "app/ui/commands/component_engines.hpp"

#include "app/document/component_commands.hpp"
#include "board/job.hpp"
#include "camcommon/components/pick_and_place.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/ui/text_dialogs.hpp"

#include <map>

namespace kv {

void InstallComponentEngines() {
    COMPONENT_ENGINES& engines = ComponentEngines();
    engines.libraryExists = true;
    engines.packageCount = [] { return QXT::JobPackages().Count(); };
    engines.findPackageByName = [](const std::string& name) {
        return QXT::JobPackages().FindPackageByName(name);
    };
    engines.packageName = [](int index) {
        const QXT::PackageInfo* package = QXT::JobPackages().Find(index);
        return package != nullptr ? package->name : std::string();
    };
    engines.readPackagesFile = [](const std::string& path, QXT::IUserMessages&) {
        std::map<int, int> map;
        return QXT::JobPackages().LoadPackagesFile(path, map);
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
}

} // namespace kv
