/*
 * Holds the one chaining object that imports use for outline D-codes, starting with a default that
 * refuses.
 */
#include "io/import/import_outline_chaining.hpp"

#include "foundation/reporting/errors.hpp"

namespace kv {

namespace {

ImportOutlineChaining& DefaultChaining() {
    static ImportOutlineChaining chaining;
    return chaining;
}

// Returns the pointer by reference so that SetImportOutlineChaining can replace it in place.
ImportOutlineChaining*& InstalledChaining() {
    static ImportOutlineChaining* installed = &DefaultChaining();
    return installed;
}

} // namespace

bool ImportOutlineChaining::ChainDraws(std::uint32_t /*bank*/, std::int32_t /*layer*/,
                                       GroupListPtr& /*closed*/, lPOINT& /*openChain*/) {
    ReportError(kErrMessageText, "Outline D Codes are not supported yet");
    return false;
}

// The object isn't owned: the caller keeps it alive until another one, or null, is installed.
void SetImportOutlineChaining(ImportOutlineChaining* chaining) {
    InstalledChaining() = chaining != nullptr ? chaining : &DefaultChaining();
}

ImportOutlineChaining& ImportOutlineChainingService() {
    return *InstalledChaining();
}

} // namespace kv
