#pragma once

#include "board/store/board_services.hpp"
#include "foundation/files/report_file.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct DIX_DESC;

// The mark the D-code report gives every listed D-code except unmapped and
// tool D-codes.
inline constexpr std::uint32_t kListedBySizeMark = 0x20;

// The job report appended to the report file: job and units, number
// formats, the shown layers, the D-code report. The status bar gets "Done"
// or, after the warning beep, "Unmapped D Codes found", with where the
// report went; errors 133 and 130 when the report file cannot be used.
void GenerateReportFile();

// "Job: ", "Units = ", then the Gerber number formats (not for drill only)
// and the drill ones.
void WriteJobHeader(ReportFile& report, bool drillOnly);
// "2.4, Leading zeros suppressed, Absolute, English".
std::string NumberFormatText(const SETTINGS_NUMBER_FORMAT& format);
void WriteNumberFormatLine(ReportFile& report, const SETTINGS_NUMBER_FORMAT& format,
                           const char* title);
void WriteLayerLine(ReportFile& report, int layer);
// False when an unmapped D-code was listed.
bool WriteDCodeReport(ReportFile& report);
// The number and the shape's columns filled to 15; no line feed.
void WriteDCodeLine(ReportFile& report, const DIX_DESC& record);
// The tools with holes, their total and rules.
void WriteToolTable(ReportFile& report);

// The larger of the rotated extent's width and height.
std::int32_t DCodeSizeKey(const DIX_DESC& record);
// By size key, then by number: -1, 0 or 1.
int CompareDCodesBySize(const DIX_DESC& a, const DIX_DESC& b);
// The records carrying a mark of the filter, sorted by CompareDCodesBySize.
std::vector<const DIX_DESC*> SortedDCodeList(std::uint32_t markFilter);

} // namespace kv
