/*
 * Switches the database between its two resolutions and records the request as a macro statement.
 */
#include "app/frame/nanometer_resolution.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/resolution.hpp"
#include "job/settings/unit_system.hpp"

namespace kv {

namespace {

constexpr int kFineResolutionFactor = 1000;
constexpr int kCoarseResolutionFactor = 100;

} // namespace

void SetNanometerResolution(bool on) {
    FileService().RecordMacroStatementCode(kMacroNanometerResolution, {on});
    // Choosing the resolution already in effect is still recorded above, but converts nothing.
    if (on != IsResolution1nm()) {
        ChangeDatabaseResolution(on ? kFineResolutionFactor : kCoarseResolutionFactor);
    }
}

} // namespace kv
