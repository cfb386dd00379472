#pragma once

namespace kv {

class Job;

// New, Open and Restore clear the job here: its board database emptied, and
// unless the program is closing also the job name, the document's component
// text and modified flag, and the extents.
void ClearJob(Job& job, bool quiet);

} // namespace kv
