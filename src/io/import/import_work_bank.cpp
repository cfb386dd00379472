/*
 * Points the board's insert bank at a work bank for the life of a scope, then merges or discards
 * the elements read.
 */
#include "io/import/import_work_bank.hpp"

#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "io/import/import_sink.hpp"

namespace kv {

IMPORT_WORK_BANK::IMPORT_WORK_BANK() : bank_(Board().insertBank) {
    Board().insertBank = kNewUnselectedBank;
}

IMPORT_WORK_BANK::~IMPORT_WORK_BANK() {
    if (!kept_) {
        ResetImportSink();
        Board().currentDbp = {nullptr, nullptr};
        ClearBankNoUndo(kNewUnselectedBank);
        ClearBankNoUndo(kNewSelectedBank);
    }
    Board().insertBank = bank_;
}

void IMPORT_WORK_BANK::Keep() {
    // Elements still pending in the sink must reach the work bank before the merge, or they would
    // miss it.
    FlushPendingImportElement();
    MergeBanks(kUnselectedBank, kNewUnselectedBank, false, false);
    kept_ = true;
}

} // namespace kv
