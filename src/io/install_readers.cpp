/*
 * Registers the Gerber reader, wrapped so that the M02 callback fits the one-argument reader
 * signature.
 */
#include "io/install_readers.hpp"

#include "io/gerber/gerber_reader.hpp"
#include "io/import_readers.hpp"
#include "io/import_request.hpp"
#include "io/import_run.hpp"

namespace kv {

void InstallImportReaders() {
    RegisterImportReader(ImportKind::kGerber, [](const ImportRequest& request) {
        return LoadGerberFile(request, GerberM02Callback);
    });
}

} // namespace kv
