#include "board/store/document_services.hpp"

#include "board/edit/undo.hpp"

namespace kv {

namespace {

DocumentServices defaultDocument;
DocumentServices* installedDocument = &defaultDocument;

} // namespace

void DocumentServices::SetEditStepOpen(bool open) {
    SetUndoStepOpen(open);
}

DocumentServices& DocumentService() {
    return *installedDocument;
}

void SetDocumentServices(DocumentServices* services) {
    installedDocument = services != nullptr ? services : &defaultDocument;
}

} // namespace kv
