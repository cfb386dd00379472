/*
 * Connects the ODB++ reader to the package and component code through two replaceable functions
 * kept in one shared object. The package reader fills an index map, which the component reader
 * then needs to find each component's package, so packages have to be read first.
 */
#include "io/odb/odb_component_readers.hpp"

#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "camcommon/import/components_file.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/reporting/user_messages.hpp"

namespace kv {

// The object is created on the first call and shared by all callers, so what is installed here is
// seen everywhere.
ODB_COMPONENT_READERS& OdbComponentReaders() {
    static ODB_COMPONENT_READERS readers;
    return readers;
}

void InstallOdbPackageReader() {
    OdbComponentReaders().readPackageTextFile = [](Job& job, const std::string& path,
                                                   std::map<int, int>& indexMap) {
        return QXT::LoadLibraryText(QXT::JobPackages(job), path, indexMap);
    };
    OdbComponentReaders().readComponentTextFile = [](Job& job, const std::string& path, int layer,
                                                     const std::map<int, int>& indexMap) {
        // Board() in the callback below means the current job, so the job must be current
        // throughout the reading.
        const CurrentJobScope current(job);
        CAMUserMessages messages("Components", false);
        QXT::ReadComponentsFile(
            path, QXT::JobPackages(job), indexMap,
            [layer](std::unique_ptr<QXT::ComponentInfo> component) {
                // Each component gets a region of its own, which must be open before the record is
                // added to it.
                OpenRegion({Board().insertBank, layer, 0}, kComponent, 10000);
                auto* record = new COMPONENT_RECORD;
                record->component = std::move(component);
                AddRecordToCurrentRegion(record);
            },
            messages);
    };
}

} // namespace kv
