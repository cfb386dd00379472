#pragma once

#include <string_view>

namespace kv {

// Ends an import run: "Aborted" for a failure; for a success with showResult
// "Imported <file>" or "<n> files imported", "(with warnings)" added when a
// warning was asked during the run. odbName names an ODB++ import. Then
// AfterImportRefresh and the nets bar. Returns ok.
bool ReportImportResult(bool ok, bool showResult, std::string_view odbName);
// The next free layer for later imports, the data extents and the
// job-changed notice.
void AfterImportRefresh();

} // namespace kv
