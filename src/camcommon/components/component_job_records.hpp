#pragma once

namespace kv {

// Puts the job-file records of packages (31), components (32) and D-code
// angles (33) in the job library's table: the writer of 31 and 32 and the
// load and import readers of all three. Packages load in place of the job's
// list and import merged into it, giving the file's package ids their job ids;
// an angle list turns the D-codes read after it.
void InstallComponentJobRecords();

} // namespace kv
