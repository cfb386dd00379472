/*
 * Saves the DFM result as XML through an installed engine and tells the user the outcome.
 */
#include "app/document/dfm_xml_report.hpp"

#include "app/document/report_engines.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

bool CanSaveDfmXmlReport() {
    const REPORT_ENGINES& engines = ReportEngines();
    // Each function is tested before use, as calling an empty std::function throws.
    return engines.writeDfmXmlReport && engines.dfmResultPresent && engines.dfmResultPresent();
}

bool SaveDfmXmlReport(const std::string& path) {
    if (!CanSaveDfmXmlReport()) {
        return false;
    }
    if (!ReportEngines().writeDfmXmlReport(path)) {
        InfoBox("Cannot write to \"%s\"", path);
        return false;
    }
    InfoBox("Saved to \"%s\"", path);
    return true;
}

} // namespace kv
