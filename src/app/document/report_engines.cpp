/*
 * Holds the one program-wide set of report engine callbacks, built on first use.
 */
#include "app/document/report_engines.hpp"

namespace kv {

REPORT_ENGINES& ReportEngines() {
    static REPORT_ENGINES engines;
    return engines;
}

} // namespace kv
