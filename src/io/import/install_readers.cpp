#include "io/import/install_readers.hpp"

#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_run.hpp"

namespace kv {

void InstallImportReaders() {
    RegisterImportReader(ImportKind::kGerber, [](double offsetX, double offsetY) {
        return LoadGerberFile(GerberM02Callback, offsetX, offsetY);
    });
}

} // namespace kv
