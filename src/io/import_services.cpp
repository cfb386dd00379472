/*
 * Holds the shell services in use, starting with a default object.
 */
#include "io/import_services.hpp"

namespace kv {

namespace {

ImportShellServices defaultImportShell;
ImportShellServices* installedImportShell = &defaultImportShell;

} // namespace

ImportShellServices& ImportShellService() {
    return *installedImportShell;
}

// Null brings the default back; installed services must outlive their use.
void SetImportShellServices(ImportShellServices* services) {
    installedImportShell = services != nullptr ? services : &defaultImportShell;
}

} // namespace kv
