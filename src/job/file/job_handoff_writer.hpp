#pragma once

#include "job/file/job_commands.hpp"

#include <functional>

namespace kv {

struct ELEMENT_RECORD;
struct JOB_FILE;
struct REGION;

// Which elements of a group the hand-off file of a mode takes (the action
// framework's element filter, marked elements for modes 0 and 3); null
// leaves the group out. The action framework installs its own; until then
// every element of every group is taken.
using JobHandOffFilter =
    std::function<bool(JobSaveMode mode, const REGION& region, const ELEMENT_RECORD& record)>;
void SetJobHandOffFilter(JobHandOffFilter filter);

// The element-only hand-off file after the header line: the end record at
// once, then the flashes, draws and arcs of the shown banks' layers in
// low-res units (job.scale). Polygons, routing paths, components,
// step-and-repeat blocks and scratch levels are passed over after their
// warning (33, 34, 35); one declined ends the save ("Aborted"). What was
// written of each kind.
JOB_SAVE_COUNTS WriteJobHandOff(JOB_FILE& job, const SET_OF_SMALL_INTS& layers, JobSaveMode mode);

} // namespace kv
