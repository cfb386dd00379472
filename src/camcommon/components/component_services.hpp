#pragma once

namespace kv {

// What the application installs of the component code: the job's package
// list emptied with the database, and the job-file records.
void InstallComponentServices();

} // namespace kv
