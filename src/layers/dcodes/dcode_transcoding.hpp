#pragma once

#include "layers/dcodes/dcode_operations.hpp"

#include <cstdint>
#include <optional>

namespace kv {

class DCODE_TABLE;

// Operation 0: the used D-codes of the list move, in order, to numbers of the
// options' range that are free (not defined, or defined and unused), their
// elements in the layers of the options' layer mode with them. Nothing when
// nothing is used (an information box) or the range has too few free
// numbers (error 41); both change nothing. A source without elements leaves
// its candidate free for the next one.
std::optional<DCODE_OPERATION_RESULT>
TranscodeDCodesToRange(DCODE_TABLE& table, const DCODES_LIST& list,
                       const DCODE_OPERATION_OPTIONS& options);

// Transcode (Ctrl+T): the selected pads, traces and arcs take the target
// D-code; when they all came from one D-code, an undefined target takes its
// shape. Text blocks of built-in fonts are built again with the target;
// those of other fonts keep their D-code, counted in one message.
void TranscodeSelection(DCODE_TABLE& table, std::uint32_t targetIndex);
// The script member: the target defined when missing, then the command.
void AutomationTranscodeSelected(DCODE_TABLE& table, std::int32_t number);

} // namespace kv
