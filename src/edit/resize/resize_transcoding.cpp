/*
 * Resizes the apertures and drill tools behind a selection without altering what other elements
 * draw. MarkUses walks both banks and notes, per D-code and per tool, whether its uses change,
 * stay or both; Apply then decides from those marks between a change in place, a resized copy and
 * a refusal. The element walk that follows asks NewIndexFor, IsTranscoded and ChangedInPlace what
 * became of its region's aperture, so it gives right answers only after Apply has succeeded.
 * RunResizeWalk puts both stages into one edit step, and the scale and swell commands supply the
 * callbacks.
 */
#include "edit/resize/resize_transcoding.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "platform/wait_cursor.hpp"

namespace kv {

namespace {

// A use by a selected, shown element: the aperture changes with it.
constexpr std::uint32_t kChangedUse = 0x80;
// A use that must keep the aperture: unselected, hidden, inside a
// step-and-repeat block, or every selected use under transcode-all.
constexpr std::uint32_t kKeptUse = 0x20;

} // namespace

bool IsApertureRegionKind(std::uint8_t kind) {
    // Relies on the order of the kind values: whatever is numbered at or below kArc counts as
    // taking its size from an aperture.
    return kind <= kArc;
}

bool IsToolShape(const DC_SHAPE& shape) {
    return shape.kind == kShapeTool;
}

bool HasNoResizeSize(const DC_SHAPE& shape) {
    return shape.kind == kShapePolygon || shape.kind == kShapeEmpty;
}

RESIZE_TRANSCODING::RESIZE_TRANSCODING(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, RESIZE_KIND kind)
    : dcodes_(dcodes), tools_(tools), kind_(std::move(kind)) {}

// Marks are only ever added, never cleared, so one object serves one resize. Both banks must be
// walked before Apply, since a single unselected use turns a change in place into a copy.
void RESIZE_TRANSCODING::MarkUses() {
    for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (int layer = 1; layer <= Board().banks[bank].highestUsedLayer; ++layer) {
            for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                MarkChain(s->chain, bank == kSelectedBank);
            }
        }
    }
}

// Recurses into containers: a text block passes its own selected state to its contents, while a
// step-and-repeat passes false whatever its own state is.
void RESIZE_TRANSCODING::MarkChain(const REGION* chain, bool selected) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat) {
            if (region->contents) {
                MarkChain(region->contents->chain, false);
            }
        } else if (region->kind == kTextBlock) {
            if (region->contents) {
                MarkChain(region->contents->chain, selected);
            }
        } else if (IsApertureRegionKind(region->kind) && region->dcode != kNoDCode) {
            // Regions without a D-code are left out above, because MarkRegion looks up the record
            // of the index it is given.
            MarkRegion(*region, selected);
        }
    }
}

void RESIZE_TRANSCODING::MarkRegion(const REGION& region, bool selected) {
    const DC_SHAPE& shape = dcodes_.Record(region.dcode).shape;
    // Without a changed mark Apply passes the aperture over, so a selected outline or empty shape
    // cannot make the resize fail.
    if (selected && HasNoResizeSize(shape)) {
        return;
    }
    std::uint32_t mark = kKeptUse;
    if (selected && IsRegionShown(&region)) {
        // Under transcode-all the mark becomes 0x80 | 0x20 = 0xA0, the same as for an aperture
        // that is really shared. Apply therefore copies every such D-code and refuses every such
        // tool with no special case.
        mark = kind_.transcodeAll ? kChangedUse | kKeptUse : kChangedUse;
    }
    // Elements with a tool shape get their size from the tool table, so the use is noted under the
    // region's tool number and not under the D-code.
    if (IsToolShape(shape)) {
        toolMarks_[RegionToolNumber(region)] |= mark;
    } else {
        marks_[region.dcode] |= mark;
    }
}

// Works in two halves: the first only sorts the marks into lists and reserves numbers, the second
// changes the tables. A check that can refuse by the marks or the range belongs in the first half.
bool RESIZE_TRANSCODING::Apply(const DC_RANGE& range) {
    std::vector<std::pair<std::uint32_t, std::int32_t>> toolDiameters;
    for (std::uint32_t tool = 1; tool < toolMarks_.size(); ++tool) {
        if (toolMarks_[tool] == (kChangedUse | kKeptUse)) {
            ReportError(kErrCannotResizeTool, kind_.verb, static_cast<int>(tool),
                        " (T cannot be transcoded)");
            return false;
        }
        if (toolMarks_[tool] == kChangedUse) {
            // Only the new diameter is worked out here; the tool itself is changed by ChangeTools
            // at the end.
            toolDiameters.emplace_back(tool, kind_.toolDiameter(tools_.diameter[tool]));
        }
    }
    std::vector<std::uint32_t> inPlace;
    std::vector<std::pair<std::uint32_t, std::int32_t>> copies;
    std::int32_t next = range.first;
    for (const auto& [index, mark] : marks_) {
        if ((mark & kChangedUse) == 0) {
            continue;
        }
        if ((mark & kKeptUse) == 0) {
            inPlace.push_back(index);
            continue;
        }
        // Each search resumes after the number just given out, because a reserved D-code still
        // counts as unused until the second half creates it. With a range from 200 and 201 in use,
        // the first copy gets 200 and the second 202.
        next = FreeDestination(next, range.last);
        if (next > range.last) {
            ReportError(kErrTranscodeRangeFull, static_cast<int>(dcodes_.Record(index).number),
                        range.first, range.last);
            return false;
        }
        copies.emplace_back(index, next++);
    }
    // The D-code table is recorded once, before its first change; a resize that changes no
    // aperture or tool records nothing here.
    if (!inPlace.empty() || !copies.empty() || !toolDiameters.empty()) {
        RecordUndoDCodes(nullptr);
    }
    for (std::uint32_t index : inPlace) {
        if (!ResizeRecord(index, kind_.inPlaceError)) {
            return false;
        }
    }
    for (const auto& [index, number] : copies) {
        DIX_DESC& copy = *dcodes_.GetOrAddDCode(number);
        // The copy starts from the source's old shape and is then resized itself, so the source
        // record keeps its size for the uses that stay.
        dcodes_.ReplaceDCodeShape(copy, dcodes_.Record(index).shape);
        const std::uint32_t copyIndex = dcodes_.GetDCodeIndex(number);
        if (!ResizeRecord(copyIndex, kErrCannotResizeDCode)) {
            return false;
        }
        map_[index] = copyIndex;
        transcoded_.emplace_back(dcodes_.Record(index).number, number);
    }
    return ChangeTools(toolDiameters);
}

bool RESIZE_TRANSCODING::ResizeRecord(std::uint32_t index, int error) {
    DIX_DESC& record = dcodes_.Record(index);
    // The resize works on a copy of the shape, so a refusal leaves the record as it was.
    DC_SHAPE shape(record.shape);
    if (!kind_.resizeShape(shape)) {
        // This error's text takes the D-code number alone, the others the verb as well.
        if (error == kErrCannotScaleDCode) {
            ReportError(error, static_cast<int>(record.number));
        } else {
            ReportError(error, kind_.verb, static_cast<int>(record.number));
        }
        return false;
    }
    dcodes_.ReplaceDCodeShape(record, shape);
    changedAny_ = true;
    return true;
}

// Last, since the step's undo does not hold the tool table: a tool that
// cannot take its new diameter puts back the ones changed before it.
bool RESIZE_TRANSCODING::ChangeTools(
    const std::vector<std::pair<std::uint32_t, std::int32_t>>& diameters) {
    std::vector<NC_TOOL_DEF> before;
    for (const auto& [tool, diameter] : diameters) {
        NC_TOOL_DEF def = GetNCTool(tools_, tool);
        before.push_back(def);
        def.diameter = diameter;
        if (diameter <= 0 || !DefineNCTool(tools_, dcodes_, def)) {
            // The failing tool is dropped from the list, so only tools that took a new diameter
            // are put back. If tools 3, 5 and 7 are due and 5 fails, 3 gets its old definition
            // again and 7 is never reached.
            before.pop_back();
            for (const NC_TOOL_DEF& old : before) {
                DefineNCTool(tools_, dcodes_, old);
            }
            ReportError(kErrCannotResizeTool, kind_.verb, static_cast<int>(tool), "");
            return false;
        }
        changedAny_ = true;
    }
    return true;
}

// The first number from n up whose D-code is free or unused.
std::int32_t RESIZE_TRANSCODING::FreeDestination(std::int32_t n, std::int32_t last) const {
    // A full range ends the loop at last + 1, which Apply recognises as a number beyond the range.
    for (; n <= last; ++n) {
        if (dcodes_.IsDCodeUnused(n)) {
            return n;
        }
    }
    return n;
}

std::uint32_t RESIZE_TRANSCODING::NewIndexFor(const REGION& region) const {
    const auto copy = map_.find(region.dcode);
    return copy != map_.end() ? copy->second : region.dcode;
}

bool RESIZE_TRANSCODING::IsTranscoded(const REGION& region) const {
    return map_.contains(region.dcode);
}

bool RESIZE_TRANSCODING::ChangedInPlace(const REGION& region) const {
    if (region.dcode == kNoDCode) {
        return false;
    }
    if (IsToolShape(dcodes_.Record(region.dcode).shape)) {
        // The comparison is for equality, not for the bit: a mark of 0xA0 means shared, and such
        // an aperture was copied, not changed in place.
        return toolMarks_[RegionToolNumber(region)] == kChangedUse;
    }
    const auto mark = marks_.find(region.dcode);
    return mark != marks_.end() && mark->second == kChangedUse;
}

std::string RESIZE_TRANSCODING::Report(int changed, const std::string& phrase) const {
    std::string text = CountText(changed, "element", phrase.c_str(), false);
    if (transcoded_.empty()) {
        return text;
    }
    text += ". " + CountText(static_cast<int>(transcoded_.size()), "D Code", "transcoded", false);
    // The file section is written only when some aperture was copied and a report file is chosen;
    // otherwise the counts alone are returned.
    if (ReportFileName().empty()) {
        return text;
    }
    ReportFile report;
    report.Open(("Transcoded for " + phrase).c_str(), false, nullptr, true);
    if (!report.IsOpen()) {
        return text;
    }
    for (const auto& [from, to] : transcoded_) {
        report.WriteTranscodeLine(false, from, to);
    }
    return report.Close((text + " (" + std::string(GetFileNamePart(report.Name())) + ")").c_str());
}

bool RunResizeWalk(const RESIZE_WALK& walk) {
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    CLOCK_TIMER timer;
    timer.Start();
    EditCommandScope command;
    return command.Run([&] {
        // The order matters: the walk needs the index map that apply fills, and a failed apply
        // keeps the walk from starting. Returning false makes the command scope take the step
        // back.
        if (!walk.apply() || !ForEachSelectedElement(walk.region, walk.element)) {
            return false;
        }
        // The result line is asked for only now, because the walk is what counts the changed
        // elements.
        SetStatusText(walk.result() + ElapsedTimeText(static_cast<unsigned>(timer.ElapsedMs())));
        CommitNewElements(true, false);
        DocumentService().NotifyJobChanged(walk.changedApertures(), true);
        return true;
    });
}

} // namespace kv
