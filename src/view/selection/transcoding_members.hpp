#pragma once

namespace kv {
class DispatchTable;
} // namespace kv

namespace kv::view {

// MirrorSelected, RotateSelected and their Ex forms (with a transcode report
// path), and TranscodeSimilarDCodes (a tolerance in the current units; a
// tolerance that is no length does nothing).
void BindTranscodingMembers(DispatchTable& table);

} // namespace kv::view
