#pragma once

namespace kv {

class DispatchTable;

// Binds SaveJobData: the current job written to a job file, as the save-as
// save writes it, without changing the job's path.
void BindJobDataMember(DispatchTable& table);

} // namespace kv
