#pragma once

#include <string>

namespace kv {

// What the editing commands ask of the open document: the edit step around a
// command (one undo step) and the note that the job changed. The document
// installs the real one; until then the step is the undo step alone and the
// note goes nowhere; the job has no title.
class DocumentServices {
public:
    virtual ~DocumentServices() = default;
    // The default, the undo step alone, is the undo room's (edit/undo.cpp).
    virtual void SetEditStepOpen(bool open);
    // The layers, their visibility or both changed.
    virtual void NotifyJobChanged(bool /*layersChanged*/, bool /*visibleChanged*/) {}
    // The job's title, for progress texts; empty without a document.
    virtual std::string JobTitle() { return {}; }
};

DocumentServices& DocumentService();
// Null puts the default back; fixtures use it to put fakes in place.
void SetDocumentServices(DocumentServices* services);

} // namespace kv
