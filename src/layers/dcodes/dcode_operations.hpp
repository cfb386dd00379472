#pragma once

#include "board/dcodes/dcode_ranges.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

class DCODE_TABLE;
struct DIX_DESC;
struct NC_TOOL_TABLE;

// The operations of the D-code editor's Operations menu; the values are the
// menu's.
enum DCodeOperation : int {
    kDCodeTranscodeToRange = 0,
    kDCodeRotate = 1,
    kDCodeSwell = 2,
    kDCodeGrow = 3,
    kDCodeScaleDim = 4,
    kDCodeScaleArea = 5,
    kDCodeRoundCoarse = 6,
    kDCodeRoundMiddle = 7,
    kDCodeRemoveHoles = 8,
    kDCodeConvertToCustom = 9,
    kDCodeRoundFine = 10,
};

// Where transcoding to a range takes the elements from; the values are the
// Transcode dialog's.
enum TranscodeFrameChoice : int {
    kTranscodeNoFrame = 0,
    kTranscodeInsideFrame = 1,
    kTranscodeOutsideFrame = 2,
};

// The operations' options, kept by the editor for the program's run.
struct DCODE_OPERATION_OPTIONS {
    DC_RANGE range{{200, 250}};
    // Database units.
    std::int32_t swell = 0;
    double factor = 1.0;
    // Degrees, counter-clockwise.
    double angle = 90.0;
    // Transcoding walks every layer, or only the current one.
    bool allLayers = true;
    int frame = kTranscodeNoFrame;
};

// What an operation did: the D-codes changed and its result line.
struct DCODE_OPERATION_RESULT {
    int count = 0;
    std::string text;
};

// A step on a D-code copy: true when the copy is to replace the shape. It
// may throw QXT_EXCEPTION to end the pass.
using DCodeShapeStep = std::function<bool(DIX_DESC& copy)>;

// Calls fn on a scratch record with the D-code's number, marks and a deep
// copy of its shape; the record itself is left as it is. fn's answer.
bool ModifyDCodeShapeCopy(const DIX_DESC& record,
                          const std::function<bool(DIX_DESC& copy, const DIX_DESC& real)>& fn);
// The step on a copy of each listed D-code in order, the record given the
// copy's shape when it succeeds; the number that succeeded. A step that
// throws ends the pass with error 42 and its text; the D-codes before it
// keep their new shapes.
int ApplyShapeStep(DCODE_TABLE& table, const DCodeShapeStep& step, const DCODES_LIST& list);

// The rounding grid of the rounding operations (6, 7 and 10) in database
// units, for the database's unit system.
std::int32_t DCodeRoundingStep(DCodeOperation op);
// Rounds the listed D-codes to the grid, counting only those that changed,
// and shows the result line. The count, or -1 when an error was reported.
int RoundDCodes(DCODE_TABLE& table, std::int32_t step, const DCODES_LIST& list);
// Converts the listed D-codes to custom shapes; the number converted.
int ConvertListToCustom(DCODE_TABLE& table, const DCODES_LIST& list);
// Convert To Built-in: each listed custom D-code that draws a standard shape
// or a thermal within 0.05 mil becomes it. The lines "\nD%d converted to %c"
// of those converted; empty when none was.
std::string ConvertListToBuiltIn(DCODE_TABLE& table, const DCODES_LIST& list);

// Deletes the listed D-codes that are unused (never the last one); the
// undo history is discarded only when one is deleted. The count.
int DeleteDCodes(DCODE_TABLE& table, const DCODES_LIST& list);
// Deletes every unused D-code except those a used drawn-target D-code draws
// with; the same rules. The count.
int DeleteUnusedDCodes(DCODE_TABLE& table);

// Runs operation op on the list (the editor's selection) and shows its result
// line: boxed, or in the status bar only when an error was reported. The
// rotation angle and the swell amount are asked by the caller; swell and grow
// by 0 are null operations (error 19), and an N shape's new tool is taken
// from or defined in the tool table.
DCODE_OPERATION_RESULT ApplyDCodeOperation(DCODE_TABLE& table, NC_TOOL_TABLE& tools,
                                           DCodeOperation op, const DCODES_LIST& list,
                                           const DCODE_OPERATION_OPTIONS& options);

// The script members over a list text ("All", a prefix of it or the empty
// text naming every D-code). A text that does not parse changes nothing.
int AutomationDeleteDCodesIfUnused(DCODE_TABLE& table, std::string_view text);
int AutomationConvertDCodesToCustom(DCODE_TABLE& table, std::string_view text);
// The step in inches.
int AutomationRoundDCodeSizes(DCODE_TABLE& table, double step, std::string_view text);

} // namespace kv
