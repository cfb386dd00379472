#pragma once

namespace kv {

// Commits the new elements of an edit from the work banks inside one undo
// step, selected or not, and redraws; when anything was committed the job
// is noted as changed, so that the layer lists follow. The number committed.
int CommitEditAndRedraw(bool select);

} // namespace kv
