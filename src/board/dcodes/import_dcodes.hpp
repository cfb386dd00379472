#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/transcoding.hpp"

#include <cstdint>

namespace kv {

// Flag word (DIX_DESC::marks) bit of a D-code whose draws are polygon edges;
// its shape's Y is the outline kind.
inline constexpr std::uint32_t kDCodeOutlineMark = 0x100;
inline constexpr std::int32_t kInteriorOutline = 2;

// The current job's transcoding of the import in progress; one import at a
// time, UI thread.
TRANSCODE_STATE& ImportTranscoding();

// Finds or adds the D-code of the number and makes the record it is
// transcoded to the current D-code. False after error 18 or 7; the caller
// aborts its import.
bool SetImportDCodeIndex(std::int32_t number);
// The record a defined number is transcoded to; null for an undefined number.
DIX_DESC* FindImportDCode(std::int32_t number);
// Its flag word; 0 for an undefined number or 0.
std::uint32_t ImportDCodeFlags(std::int32_t number);
bool IsOutlineDCode(std::int32_t number);
bool IsInteriorOutlineDCode(std::int32_t number);

} // namespace kv
