#pragma once

namespace kv {

class DFM_RUN;

// The spacing rule: between separate copper areas, within one area (any gap,
// or acid traps only) on the current layer's outlines. Limits above 20 are
// checked 2 below the setting.
// Records the DFM_SpacingViolations statement; widens the outline margin to
// twice the spacing.
void PrepareSpacingCheck(DFM_RUN& run);
void CheckSpacingInLayer(DFM_RUN& run);
// Switches every other rule off; false, and no run, when no part of the
// spacing rule is on.
bool RunSpacingViolations(DFM_RUN& run);

// The width rule: features narrower than the feature size, slivers narrower
// than the sliver size, and zero-size elements.
// Records the DFM_WidthViolations statement. Switches the rule off where it
// cannot measure (feature size 3 or less for
// feature size, sliver size 0 for slivers; both falls back to slivers only),
// and lowers the feature size by 3, above 100 to whole tens.
void PrepareWidthCheck(DFM_RUN& run);
void CheckWidthInLayer(DFM_RUN& run);
// Switches every other rule off; false, and no run, when the rule switched
// itself off.
bool RunWidthViolations(DFM_RUN& run);

// Registers both rules with All Violations.
void RegisterSpacingAndWidthRules();

} // namespace kv
