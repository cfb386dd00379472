#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstdint>

namespace kv {

class DCODE_TABLE;

namespace QXT {
class IErrorMessages;
}

// How FindOrCreateDCodeForShape searches and what it makes when nothing is
// found; modes above 9 find nothing.
enum DCodeGenerationMode : int {
    kGenEqualGenerated = 0,   // an equal D-code marked generated; else new or unused from start
    kGenClosestWithin = 1,    // the closest of the kind within the tolerance; else none
    kGenClosestNotLarger = 2, // the closest of the kind nowhere larger; else none
    kGenEqualAnyFree = 3,     // an equal one; else new at the first free number from start
    kGenEqualAnyUnused = 4,   // an equal one; else new or unused from start
    kGenEqualFromStartFree = 5,
    kGenEqualFromStartUnused = 6,
    kGenClosestOrUnused = 7, // as 1; else new or unused from start
    kGenNone = 8,
    kGenKindFromStart = 9, // the first of the kind from start; else new at the first free number
};

// Marks bit of the D-codes the generator made or reshaped.
inline constexpr std::uint32_t kDCodeGeneratedMark = 0x01;

// The record index found or made, also kept as the last generated D-code;
// kNoDCode when none. D-codes with a transcoding link are never found.
std::uint32_t FindOrCreateDCodeForShape(DCODE_TABLE& table, const DC_SHAPE& shape, int mode,
                                        std::int32_t start, double tolerance);
// On a copy of the shape, first rounded to the grid (not in mode 9); a copy
// that rounding makes invalid gives the last generated D-code unsearched.
// Error 94 unless quiet when there is none.
std::uint32_t DCodeForShape(DCODE_TABLE& table, const DC_SHAPE& shape, int mode, std::int32_t start,
                            double tolerance, std::int32_t grid, bool quiet);
// With tolerance 0; error 94 unless quiet.
bool FindOrCreateDCode(DCODE_TABLE& table, std::uint32_t& index, const DC_SHAPE& shape, int mode,
                       std::int32_t start, bool quiet);
// The F D-code of the width and class, made current for its class.
bool SetPolygonDCodeForWidth(DCODE_TABLE& table, std::int32_t start, std::int32_t cls,
                             std::int32_t width);
// The F D-code of any width and class 0; kNoDCode after error 94.
std::uint32_t GetFilledPolygonDCode(DCODE_TABLE& table, std::int32_t start);
// Generated from number 1000 and made the current D-code.
bool SetCurrentDCodeFromShape(DCODE_TABLE& table, int mode, const DC_SHAPE& shape);
// The round D-code of the diameter without hole, through its description
// text; the step rounds the sizes.
std::uint32_t GetRoundDCode(std::int32_t diameter, std::int32_t step);
// The D-code a pen of the width draws with: the given one while its shape is
// already the round aperture of that width rounded to the step (at least 1),
// else that round D-code, found or made.
std::uint32_t PenWidthDCode(DCODE_TABLE& table, std::uint32_t dcode, std::int32_t width,
                            std::int32_t step);
// Mode 3 from start; a failure goes to the messages' error call, or is thrown
// without them.
std::uint32_t ProcessShapeDCode(DCODE_TABLE& table, const DC_SHAPE& shape, std::int32_t start,
                                QXT::IErrorMessages* messages);

} // namespace kv
