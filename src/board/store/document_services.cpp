/*
 * Keeps one pointer to the services in use, starting at a static default so that there is an
 * object to answer with before any is installed. An installed object is not owned here and must
 * stay alive until it is replaced.
 */
#include "board/store/document_services.hpp"

namespace kv {

namespace {

DocumentServices defaultDocument;
DocumentServices* installedDocument = &defaultDocument;

} // namespace

DocumentServices& DocumentService() {
    return *installedDocument;
}

void SetDocumentServices(DocumentServices* services) {
    installedDocument = services != nullptr ? services : &defaultDocument;
}

} // namespace kv
