#pragma once

namespace kv {

// Empties the board database; unless the program is closing also the job
// name, the document's component text and modified flag, and the extents.
void ClearJob(bool quiet);

} // namespace kv
