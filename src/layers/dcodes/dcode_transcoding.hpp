#pragma once

#include "board/outlines/area_filter.hpp"
#include "geometry/primitives/rect.hpp"
#include "layers/dcodes/dcode_operations.hpp"

#include <cstdint>
#include <optional>

namespace kv {

class DCODE_TABLE;
struct NC_TOOL_TABLE;

// The frame choice of a transcoding for its scope: the elements inside or
// outside the view's frame pass the walk's area filter; the area and its
// sense are put back at the end.
class TranscodeFrameMode {
public:
    explicit TranscodeFrameMode(int choice);
    ~TranscodeFrameMode();
    TranscodeFrameMode(const TranscodeFrameMode&) = delete;
    TranscodeFrameMode& operator=(const TranscodeFrameMode&) = delete;

    // Whether the walk is to filter by the frame.
    bool UsesFrame() const { return area_.has_value(); }

private:
    std::uint8_t savedSense_;
    lRECT frame_;
    std::optional<AreaFilterScope> area_;
};

// Operation 0: the used D-codes of the list move, in order, to numbers of the
// options' range that are free (not defined, or defined and unused), their
// elements in the layers of the options' layer mode (and frame choice) with
// them; with a swell amount the new D-code takes the swelled shape, and a
// shape that cannot swell ends the run before its elements move. Nothing
// when nothing is used (an information box) or the range has too few free
// numbers (error 41); both change nothing. A source without elements leaves
// its candidate free for the next one.
std::optional<DCODE_OPERATION_RESULT>
TranscodeDCodesToRange(DCODE_TABLE& table, NC_TOOL_TABLE& tools, const DCODES_LIST& list,
                       const DCODE_OPERATION_OPTIONS& options);

// Transcode (Ctrl+T): the selected pads, traces and arcs take the target
// D-code; when they all came from one D-code, an undefined target takes its
// shape. Text blocks of built-in fonts are built again with the target;
// those of other fonts keep their D-code, counted in one message.
void TranscodeSelection(DCODE_TABLE& table, std::uint32_t targetIndex);
// The script member: the target defined when missing, then the command.
void AutomationTranscodeSelected(DCODE_TABLE& table, std::int32_t number);

} // namespace kv
