#include "io/import_sink.hpp"

namespace kv {

void ResetImportSink() {}

void ResetImportAttributes(bool /*oneShot*/) {}

void ClearImportNet() {}

void SetImportComponentName(std::string_view /*name*/) {}

void SetImportComponentPin(std::string_view /*pin*/) {}

} // namespace kv
