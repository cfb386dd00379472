#pragma once

#include <string>

namespace kv {

// The milestone: a private temporary job file holding the whole job as it was
// when saved, restored on request as often as wanted. Empty name: none.
const std::string& MilestoneFileName();
// Deletes the file and forgets the name.
void DeleteMilestone();
// Writes the job to the milestone file (named on first use); "Milestone saved
// to %s" on success.
bool SaveMilestone();
// Replaces the job by the milestone file, unmodified; the file stays.
bool RestoreMilestone();

} // namespace kv
