/*
 * Turns the markers of a finished run into a text report, a script file or the markers navigator.
 * ShowDFMResults decides by the message level and the request what is shown; AppendViolationList
 * writes the rows and at the same time removes the notes from the marker list. The list is
 * therefore changed by reporting, and it is sorted only after the report is written, so the rows
 * keep the recorded order.
 */
#include "checks/run/dfm_results.hpp"

#include "board/store/document_services.hpp"
#include "checks/run/dfm_windows.hpp"
#include "checks/run/marker_places.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"

#include <cmath>
#include <string>

namespace kv {

namespace {

// Serves both as the column's padding and as the length at which marker texts are cut.
constexpr int kItemWidth = 15;
constexpr std::size_t kRuleWidth = 55;

// A line of the report: separated from what is there, nothing when empty.
void AddLine(std::string& report, const std::string& line) {
    if (line.empty()) {
        return;
    }
    if (!report.empty()) {
        report += '\n';
    }
    report += line;
}

// Zero is handled apart because it has no logarithm. 9 gives 1 and 10 gives 2, so the number
// column fits the last row.
int DecimalDigits(std::size_t n) {
    return n == 0 ? 1 : static_cast<int>(std::log10(static_cast<double>(n))) + 1;
}

std::string FrameText(const lRECT& frame) {
    return CornersText({{frame.minx, frame.miny}, {frame.maxx, frame.maxy}});
}

std::string ViolationRow(const GX_MARKER& marker, int width, int number) {
    std::string text;
    std::string place;
    // An arrow shows its measured distance and its corners; other kinds show their own text and
    // their centre.
    if (marker.kind == kMarkerArrow) {
        text = MarkerDistanceText(marker);
        place = MarkerCornersText(marker);
    } else {
        text = marker.text.substr(0, kItemWidth);
        place = MarkerCentreText(marker);
    }
    std::string row =
        FormatString("%*d) %3d   %-*s %s", width, number, marker.layer, kItemWidth, text, place);
    if (marker.second != 0) {
        row += FormatString(" (vs #%d)", marker.second);
    }
    return row;
}

} // namespace

// The header is indented by width + 1, the room taken by a row's number and its bracket.
void AppendViolationList(std::string& report, MARKER_LIST& markers, std::string_view itemName) {
    const int width = DecimalDigits(markers.items.size());
    const std::string rule(kRuleWidth, '-');
    AddLine(report, FormatString("%*s Layer %-*s At", width + 1, "", kItemWidth, itemName));
    AddLine(report, rule);
    int number = 0;
    // Rows are written while erasing: returning true drops the note after its line is in the
    // report. Notes are numbered too, so with a note in second place the remaining markers are
    // numbered 1 and 3.
    std::erase_if(markers.items, [&](const GX_MARKER& marker) {
        ++number;
        if (marker.kind == kMarkerNote) {
            AddLine(report,
                    FormatString("%*d) %3d   No spacing. Missing data or only one connected area",
                                 width, number, marker.layer));
            return true;
        }
        AddLine(report, ViolationRow(marker, width, number));
        return false;
    });
    // Erasing may have moved the markers, so an old current index could point at another one.
    markers.current = -1;
    AddLine(report, rule);
}

int CountViolationMarkers(const MARKER_LIST& markers) {
    int count = 0;
    for (const GX_MARKER& marker : markers.items) {
        count += marker.kind != kMarkerNote ? 1 : 0;
    }
    return count;
}

bool WriteScriptViolationFile(const MARKER_LIST& markers, const std::string& path) {
    // With an error already recorded or no path, nothing is written, and this still counts as
    // success.
    if (LastErrorNumber() != 0 || path.empty()) {
        return true;
    }
    std::string text;
    for (const GX_MARKER& marker : markers.items) {
        if (marker.kind == kMarkerNote) {
            continue;
        }
        const MARKER_CORNERS box = MarkerBox(marker);
        AddLine(text, FormatString("%d, %s, %s", marker.layer,
                                   FormatPointInUnits(box.first.x, box.first.y, ", ", false),
                                   FormatPointInUnits(box.second.x, box.second.y, ", ", false)));
    }
    // A list with no markers, or with notes only, gives an empty text, which is written all the
    // same.
    return WriteTextFile(path, text);
}

bool ShowDFMResults(MARKER_LIST& markers, const DFM_RESULTS_REQUEST& request) {
    if (!request.complete) {
        ClearMarkerList(markers);
        return false;
    }
    // At a message level below 1 nothing is shown, and the markers stay as recorded, notes
    // included.
    if (MessageLevel() < 1) {
        return true;
    }
    if (markers.items.empty()) {
        ShowMessageOfKind(MessageLevel() == 2, "There were no %s", request.title);
        ClearMarkerList(markers);
        return false;
    }
    std::string report;
    AddLine(report, FormatString("%s for %s", request.title, DocumentService().JobTitle()));
    std::string count =
        FormatString("%d %s", static_cast<int>(markers.items.size()), request.title);
    if (request.frame) {
        count += " inside frame " + FrameText(*request.frame);
    }
    AddLine(report, count);
    AppendViolationList(report, markers, request.itemName);
    // If only notes were found, the list is empty by now and no navigator will open, so the report
    // is shown even when not asked for.
    if (request.showReport || markers.items.empty()) {
        DfmWindowsService().ShowReport(request.title, report);
    }
    if (markers.items.empty()) {
        return false;
    }
    SortMarkers(markers);
    DfmWindowsService().OpenMarkersNavigator(request.title);
    return true;
}

} // namespace kv
