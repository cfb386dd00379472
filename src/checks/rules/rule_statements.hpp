#pragma once

namespace kv {

class DFM_RUN;

// The script statements the rules leave in a recorded macro: the run's
// layers, its inside-frame flag, the rule's values as the run uses them and
// the run's report file.
void RecordSpacingStatement(const DFM_RUN& run);
void RecordWidthStatement(const DFM_RUN& run);
void RecordDrillStatement(const DFM_RUN& run);
// DFM_FindMinimumWidth when feature, else DFM_FindMinimumSpacing; the BOL
// check is option 2.
void RecordFindMinimumStatement(const DFM_RUN& run, bool feature);

} // namespace kv
