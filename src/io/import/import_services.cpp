/*
 * Keeps the one ImportShellServices object that imports talk to, starting with the built-in
 * default.
 */
#include "io/import/import_services.hpp"

#include "board/store/document_services.hpp"

namespace kv {

namespace {

ImportShellServices defaultImportShell;
ImportShellServices* installedImportShell = &defaultImportShell;

} // namespace

void ImportShellServices::NotifyJobChanged(bool layersChanged, bool visibleChanged) {
    DocumentService().NotifyJobChanged(layersChanged, visibleChanged);
}

ImportShellServices& ImportShellService() {
    return *installedImportShell;
}

void SetImportShellServices(ImportShellServices* services) {
    // Only the pointer is kept, so an installed object must outlive its use here.
    installedImportShell = services != nullptr ? services : &defaultImportShell;
}

} // namespace kv
