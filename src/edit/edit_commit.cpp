/*
 * Wraps a commit of new elements in an edit step opened before and closed after it, notifying only
 * for nonzero counts.
 */
#include "edit/edit_commit.hpp"

#include "board/edit/work_banks.hpp"
#include "board/store/document_services.hpp"

namespace kv {

int CommitEditAndRedraw(bool select) {
    DocumentService().SetEditStepOpen(true);
    const int count = CommitNewElementsRedraw(select, true, true);
    if (count != 0) {
        DocumentService().NotifyJobChanged(true, false);
    }
    DocumentService().SetEditStepOpen(false);
    return count;
}

} // namespace kv
