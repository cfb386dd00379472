#include "board/edit/edit_command_scope.hpp"

#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/document_services.hpp"
#include "foundation/reporting/exceptions.hpp"

namespace kv {

namespace {

bool OpenStepRecorded() {
    const UNDO_ARRAY& undo = *Board().undo;
    return undo.open && undo.current >= 0;
}

} // namespace

EditCommandScope::EditCommandScope()
    : ownsStep_(!Board().undo->open), undoOff_(ownsStep_ && GetUndoMemoryLimit() == 0) {
    // A step that does not record could not be taken back.
    if (undoOff_) {
        SetUndoMemoryLimit(kMaxUndoMemory);
    }
    DocumentService().SetEditStepOpen(true);
}

EditCommandScope::~EditCommandScope() {
    if (open_ && undoOff_) {
        SuspendUndoRecording();
    }
    if (open_) {
        DocumentService().SetEditStepOpen(false);
    }
    if (undoOff_) {
        SetUndoMemoryLimit(0);
    }
}

bool EditCommandScope::Run(const std::function<bool()>& work) {
    bool done = false;
    const bool returned = RunGuarded([&] {
        try {
            done = work();
        } catch (...) {
            Abandon();
            throw;
        }
    });
    if (returned && !done) {
        Abandon();
    }
    return returned && done;
}

void EditCommandScope::Abandon() {
    Close(true);
}

void EditCommandScope::Drop() {
    Close(false);
}

void EditCommandScope::Close(bool takeBack) {
    if (!open_) {
        return;
    }
    ClearBankNoUndo(kNewUnselectedBank);
    ClearBankNoUndo(kNewSelectedBank);
    // A step someone else opened around the command is theirs to take back.
    const bool recorded = ownsStep_ && OpenStepRecorded();
    if (recorded && !takeBack) {
        // A step closed while not recording is erased.
        SuspendUndoRecording();
    }
    DocumentService().SetEditStepOpen(false);
    open_ = false;
    if (recorded && takeBack) {
        UndoLastStep();
    }
}

} // namespace kv
