/*
 * Ties each import kind to the function that reads it; the ODB++ package reader goes in through
 * its own install function.
 */
#include "io/import/install_readers.hpp"

#include "io/bitmap/bitmap_import.hpp"
#include "io/dpf/dpf_import.hpp"
#include "io/dxf/dxf_import.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/hpgl/hpgl_reader.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "io/nc/nc_reader.hpp"
#include "io/odb/odb_component_readers.hpp"

namespace kv {

void InstallImportReaders() {
    // A lambda is needed because the Gerber loader takes a second argument, the M02 callback, for
    // which the one-argument reader signature has no place.
    RegisterImportReader(ImportKind::kGerber, [](const ImportRequest& request) {
        return LoadGerberFile(request, GerberM02Callback);
    });
    RegisterImportReader(ImportKind::kDrillRout, ReadNCFile);
    RegisterImportReader(ImportKind::kDxf, LoadDxfFile);
    RegisterImportReader(ImportKind::kHpgl, ReadHPGLFile);
    RegisterImportReader(ImportKind::kDpf, ImportDPF);
    RegisterImportReader(ImportKind::kBitmap, ImportBitmap);
    InstallOdbPackageReader();
}

} // namespace kv
