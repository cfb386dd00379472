#pragma once

namespace kv {
class DispatchTable;
}

namespace kv::view {

// GetSelectionDCodes, GetSelectionTools and GetSelectionToolNumbers over the
// current job, and the AlignToEndpointsOnly property.
void BindSelectionCodeMembers(DispatchTable& table);

// The align-at-endpoints option set and its statement recorded with the new
// value.
void SetAlignToEndpointsOnly(bool on);

} // namespace kv::view
