#pragma once

namespace kv {

// Puts the document's answers in place: the edit step and the job-change
// note for the editing commands (DocumentServices), the view's job-change
// hook (BoardViewServices::JobDataChanged) and the import's title update,
// which names the job after the imported file at once. InstallAppServices
// calls it; idempotent.
void InstallDocumentServices();

} // namespace kv
