#include "io/odb/odb_component_readers.hpp"

#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"

namespace kv {

ODB_COMPONENT_READERS& OdbComponentReaders() {
    static ODB_COMPONENT_READERS readers;
    return readers;
}

void InstallOdbPackageReader() {
    OdbComponentReaders().readPackageTextFile = [](Job& job, const std::string& path,
                                                   std::map<int, int>& indexMap) {
        return QXT::LoadLibraryText(QXT::JobPackages(job), path, indexMap);
    };
}

} // namespace kv
