#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/report_file.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The records of one D-code number while aliases shadow it: the indexed
// record and its aliases, in order. The last member is the current one, the
// record that new elements of that number go to. Each member's transcodeLink
// is the group's slot in TRANSCODE_STATE::groups plus 1.
struct TRANSCODE_GROUP {
    std::int32_t number = 0;
    std::vector<std::uint32_t> members;
};

// The transcode report: opened in a nesting scope whose outermost opening
// chooses the path (empty: no report).
struct TRANSCODE_REPORT {
    int depth = 0;
    std::string path;
    ReportFile file;
};

// One transcoding import. The import owns it from the first definition it
// reads to the end of the renumbering.
struct TRANSCODE_STATE {
    // What is being transcoded; cleared when the report cannot be opened.
    std::string name;
    bool headingWritten = false;
    std::int32_t dcodes = 0;
    std::int32_t tools = 0;
    std::int32_t totalDCodes = 0;
    std::int32_t totalTools = 0;
    // Slots of the groups; a destroyed group leaves its slot empty.
    std::vector<std::unique_ptr<TRANSCODE_GROUP>> groups;
    // Elements dropped with aliases that got no number of their own.
    std::uint32_t elementsLeftOut = 0;
    // Emits the import sink's pending draw before the current D-code changes;
    // the import installs it.
    std::function<void()> flushPendingDraw;
    TRANSCODE_REPORT report;
};

// Where the transcode report goes, from the settings record.
enum TranscodeReportMode : int {
    kTranscodeReportInJobFolder = 1,
    kTranscodeReportAtUserPath = 2,
};
inline constexpr const char* kTranscodeReportName = "Transcode Report.txt";

// For the D-code numbered by the current D-code number: the record that
// receives its elements takes or shadows the shape, and becomes the current
// D-code. False for an invalid shape (error 39 or 69) or a full table.
bool TranscodeImportedShape(TRANSCODE_STATE& state, const DC_SHAPE& shape, bool transcode,
                            double tolerancePercent);
// The record, or its alias, that holds the shape from now on.
std::uint32_t TranscodeShape(TRANSCODE_STATE& state, std::uint32_t record, const DC_SHAPE& shape,
                             double tolerancePercent);
std::uint32_t TranscodeToolShape(TRANSCODE_STATE& state, std::uint32_t record,
                                 const NC_TOOL_DEF& def);
// The current member of the record's group, or the record without a group.
std::uint32_t GroupLastRecord(const TRANSCODE_STATE& state, std::uint32_t record);
// A new current alias of the record's number; kNoDCode after error 7. An
// alias given here first gets a number of its own (with its whole group when
// it is the group's current member) and is shadowed under that number;
// kNoDCode when that freed it (unused, or error 7 or 55 reported).
std::uint32_t AddAliasRecord(TRANSCODE_STATE& state, std::uint32_t record);

// Gives each member of the group a number of its own, or frees it when it is
// unused, and takes the indexed record out of the group, until the group is
// empty. An alias that cannot get a number is freed with the elements filed
// on it, counted in elementsLeftOut; the error code (7 or 55) is returned, 0
// when every member was settled. The emptied group is freed when asked, or
// stays in its slot to take a new first member.
int DestroyGroup(TRANSCODE_STATE& state, std::size_t slot, bool deleteGroup);
// DestroyGroup, the group freed.
int RenumberGroup(TRANSCODE_STATE& state, std::size_t slot);
// Every group, the first error reported once; after it no record has a
// transcoding link and no two records share a number.
bool RenumberAllGroups(TRANSCODE_STATE& state);

void BeginTranscodeReport(TRANSCODE_STATE& state, std::string_view folder);
void EndTranscodeReport(TRANSCODE_STATE& state);
void InitTranscodeState(TRANSCODE_STATE& state, const char* name);
void ReportTranscode(TRANSCODE_STATE& state, bool isTool, std::int32_t oldNumber,
                     std::int32_t newNumber);
// The step's count of changed D-codes and tools, added to the totals; the
// report is closed with the text "... transcoded", which text receives.
std::int32_t FinishTranscodeStep(TRANSCODE_STATE& state, bool quiet, std::string& text);

// "T%d diam=%s type=%d".
std::string ToolDefText(const NC_TOOL_DEF& def);
// Defines the tool; the record becomes an N shape bound to it.
void DefineToolDCode(std::uint32_t record, const NC_TOOL_DEF& def);

} // namespace kv
