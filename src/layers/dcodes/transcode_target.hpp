#pragma once

#include <cstdint>

namespace kv {

class DCODE_TABLE;

// How the Transcode command proposes its target D-code.
enum TranscodeTargetMode : int {
    kTargetFirstUnmapped = 0,
    kTargetCurrent = 1,
    kTargetLastUsed = 2,
};

// The lowest number from 10 up that is not defined or whose shape is
// undefined (?); 99999 when the search gets there.
std::int32_t FirstUnmappedDCode(DCODE_TABLE& table);

} // namespace kv
