#pragma once

#include "foundation/text/format.hpp"

#include <cstdint>
#include <set>

namespace kv {

struct DIX_DESC;
struct REGION;

// Shows "Aborted" and ends the export; the caller's EXPORT_FILE then leaves
// no partial output.
[[noreturn]] void AbortExport();
// Asks the warning (yes/no) unless the run already asked it; a no ends the
// export through AbortExport.
void AskWarningOrAbort(std::set<int>& askedWarnings, int code, FormatArgs args);
// The D-code record a REGION is exported with: null for a polygon REGION,
// and null for a blanked aperture once warning 24 is answered yes.
const DIX_DESC* ExportApertureOfRegion(const REGION& region, std::set<int>& askedWarnings);
// -1, 0 or 1: REGION kinds by value, step-and-repeat blocks after every
// other kind.
int CompareGroupKinds(std::uint8_t a, std::uint8_t b);

} // namespace kv
