#include "edit/resize/selection_swell.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "platform/wait_cursor.hpp"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace kv {

namespace {

// A use by a selected, shown element: the aperture changes with it.
constexpr std::uint32_t kChangedUse = 0x80;
// A use that must keep the aperture: unselected, hidden, inside a
// step-and-repeat block, or every selected use under transcode-all.
constexpr std::uint32_t kKeptUse = 0x20;

constexpr double kRepairToleranceMils = 0.01;

std::int32_t HalfAwayPercent(double size, double percent) {
    return RoundToInt(size * percent / 100.0);
}

// The diameter of the largest circle inside the largest group, holes
// ignored; 0 for an empty list.
double InscribedDiameterOfLargest(const lPOLYGROUP* list) {
    const lPOLY* largest = nullptr;
    double area = 0;
    for (const lPOLYGROUP* group = list; group != nullptr; group = group->next) {
        if (group->polys != nullptr && std::fabs(group->polys->SignedArea()) > area) {
            largest = group->polys;
            area = std::fabs(largest->SignedArea());
        }
    }
    return largest != nullptr ? 2 * InscribedCircleOfPolygon(*largest).radius : 0;
}

bool IsToolShape(const DC_SHAPE& shape) {
    return shape.kind == kShapeTool;
}

// Outline draws and empty apertures have no size to swell.
bool HasNoSwellSize(const DC_SHAPE& shape) {
    return shape.kind == kShapePolygon || shape.kind == kShapeEmpty;
}

bool IsApertureKind(std::uint8_t kind) {
    return kind <= kArc;
}

// The D-code and tool changes of one swell, and the element walk over them.
class SWELL_RUN {
public:
    SWELL_RUN(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, const SWELL_SELECTION_REQUEST& request)
        : dcodes_(dcodes), tools_(tools), request_(request) {}

    void MarkUses() {
        for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (int layer = 1; layer <= Board().banks[bank].highestUsedLayer; ++layer) {
                for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr;
                     s = s->next) {
                    MarkChain(s->chain, bank == kSelectedBank);
                }
            }
        }
    }

    // Every tool and the whole destination range are checked before the
    // first aperture changes, so a refusal leaves both tables as they were.
    bool Apply() {
        std::vector<std::pair<std::uint32_t, std::int32_t>> toolDiameters;
        for (std::uint32_t tool = 1; tool < toolMarks_.size(); ++tool) {
            if (toolMarks_[tool] == (kChangedUse | kKeptUse)) {
                ReportError(kErrCannotResizeTool, "swell", static_cast<int>(tool),
                            " (T cannot be transcoded)");
                return false;
            }
            if (toolMarks_[tool] == kChangedUse) {
                const std::int32_t diameter = tools_.diameter[tool];
                toolDiameters.emplace_back(
                    tool, diameter + AmountFor(diameter, [diameter] { return double(diameter); }));
            }
        }
        std::vector<std::uint32_t> inPlace;
        std::vector<std::pair<std::uint32_t, std::int32_t>> copies;
        std::int32_t next = request_.range.first;
        for (const auto& [index, mark] : marks_) {
            if ((mark & kChangedUse) == 0) {
                continue;
            }
            if ((mark & kKeptUse) == 0) {
                inPlace.push_back(index);
                continue;
            }
            next = FreeDestination(next);
            if (next > request_.range.last) {
                ReportError(kErrTranscodeRangeFull, static_cast<int>(dcodes_.Record(index).number),
                            request_.range.first, request_.range.last);
                return false;
            }
            copies.emplace_back(index, next++);
        }
        if (!inPlace.empty() || !copies.empty() || !toolDiameters.empty()) {
            RecordUndoDCodes(nullptr);
        }
        for (std::uint32_t index : inPlace) {
            if (!SwellRecord(dcodes_.Record(index))) {
                return false;
            }
        }
        for (const auto& [index, number] : copies) {
            DIX_DESC& copy = *dcodes_.GetOrAddDCode(number);
            dcodes_.ReplaceDCodeShape(copy, dcodes_.Record(index).shape);
            if (!SwellRecord(copy)) {
                return false;
            }
            map_[index] = dcodes_.GetDCodeIndex(number);
            transcoded_.emplace_back(dcodes_.Record(index).number, number);
        }
        return ChangeTools(toolDiameters);
    }

    ACT_V Region(REGION& region) {
        if (!IsApertureKind(region.kind)) {
            return region.kind == kTextBlock ? ACT_STOP : ACT_KEEP;
        }
        if (region.dcode == kNoDCode || HasNoSwellSize(dcodes_.Record(region.dcode).shape)) {
            return ACT_STOP;
        }
        const auto copy = map_.find(region.dcode);
        if (copy != map_.end()) {
            current_ = copy->second;
            return ACT_KEEP;
        }
        if (marks_[region.dcode] == kChangedUse ||
            (IsToolShape(dcodes_.Record(region.dcode).shape) &&
             toolMarks_[RegionToolNumber(region)] == kChangedUse)) {
            for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
                ++changed_;
            }
        }
        return ACT_STOP;
    }

    ACT_V Element() {
        const std::uint8_t kind = Board().currentDbp.region->kind;
        if (kind == kRegionKind) {
            return Polygon(*static_cast<REGION_RECORD*>(Board().currentDbp.element));
        }
        if (!IsApertureKind(kind)) {
            return ACT_KEEP;
        }
        RecordUndoCurrentElement(1);
        Board().currentElement.dcode = current_;
        ++changed_;
        return ACT_CHANGED;
    }

    std::string ResultText(const std::string& amountText) const {
        std::string text =
            CountText(changed_, "element", ("swelled by " + amountText).c_str(), false);
        if (!transcoded_.empty()) {
            text += ". " +
                    CountText(static_cast<int>(transcoded_.size()), "D Code", "transcoded", false);
        }
        return text;
    }

    bool ChangedApertures() const { return changedAny_ || !map_.empty(); }

private:
    void MarkChain(const REGION* chain, bool selected) {
        for (const REGION* region = chain; region != nullptr; region = region->next) {
            if (region->kind == kStepRepeat) {
                if (region->contents) {
                    MarkChain(region->contents->chain, false);
                }
            } else if (region->kind == kTextBlock) {
                if (region->contents) {
                    MarkChain(region->contents->chain, selected);
                }
            } else if (IsApertureKind(region->kind) && region->dcode != kNoDCode) {
                MarkRegion(*region, selected);
            }
        }
    }

    void MarkRegion(const REGION& region, bool selected) {
        const DC_SHAPE& shape = dcodes_.Record(region.dcode).shape;
        if (selected && HasNoSwellSize(shape)) {
            return;
        }
        std::uint32_t mark = kKeptUse;
        if (selected && IsRegionShown(&region)) {
            mark =
                (request_.options & kSwellTranscodeAll) != 0 ? kChangedUse | kKeptUse : kChangedUse;
        }
        if (IsToolShape(shape)) {
            toolMarks_[RegionToolNumber(region)] |= mark;
        } else {
            marks_[region.dcode] |= mark;
        }
    }

    // Last, since the step's undo does not hold the tool table: a tool that
    // cannot take its new diameter puts back the ones changed before it.
    bool ChangeTools(const std::vector<std::pair<std::uint32_t, std::int32_t>>& diameters) {
        std::vector<NC_TOOL_DEF> before;
        for (const auto& [tool, diameter] : diameters) {
            NC_TOOL_DEF def = GetNCTool(tools_, tool);
            before.push_back(def);
            def.diameter = diameter;
            if (diameter <= 0 || !DefineNCTool(tools_, dcodes_, def)) {
                before.pop_back();
                for (const NC_TOOL_DEF& old : before) {
                    DefineNCTool(tools_, dcodes_, old);
                }
                ReportError(kErrCannotResizeTool, "swell", static_cast<int>(tool), "");
                return false;
            }
            changedAny_ = true;
        }
        return true;
    }

    // The first number from n up whose D-code is free or unused.
    std::int32_t FreeDestination(std::int32_t n) const {
        for (; n <= request_.range.last; ++n) {
            if (dcodes_.IsDCodeUnused(n)) {
                return n;
            }
        }
        return n;
    }

    template <typename SIZE>
    std::int32_t AmountFor(std::int32_t reference, SIZE percentBase) const {
        if (!request_.amount.isPercent) {
            return request_.amount.ToDatabase(reference);
        }
        return HalfAwayPercent(percentBase(), request_.amount.percent);
    }

    // Round, square and tool shapes take the percentage of their size, any
    // other the percentage of the widest circle inside it.
    std::int32_t ShapeAmount(const DC_SHAPE& shape) const {
        return AmountFor(shape.x, [&shape] {
            if (shape.kind == kShapeRound || shape.kind == kShapeSquare || IsToolShape(shape)) {
                return double(shape.x);
            }
            GroupListPtr groups;
            ShapeToPolyGroups(groups, shape, false);
            return InscribedDiameterOfLargest(groups.get());
        });
    }

    bool SwellRecord(DIX_DESC& record) {
        const std::int32_t amount = ShapeAmount(record.shape);
        DC_SHAPE shape(record.shape);
        if (!SwellShape(shape,
                        {.dx = amount,
                         .dy = amount,
                         .sharpCorners = (request_.options & kSwellSharpCorners) != 0},
                        tools_, dcodes_)) {
            ReportError(kErrCannotResizeDCode, "swell", static_cast<int>(record.number));
            return false;
        }
        dcodes_.ReplaceDCodeShape(record, shape);
        changedAny_ = true;
        return true;
    }

    ACT_V Polygon(const REGION_RECORD& record) {
        ++changed_;
        RecordUndoCurrentElement(1);
        GroupListPtr copy(new lPOLYGROUP(record.group));
        NormalizePolyGroupList(copy, {true, SELF_INTERSECTION_TEST::Strict, false,
                                      MilsToDbUnits(kRepairToleranceMils)});
        if (copy) {
            const std::int32_t distance =
                AmountFor(0, [&copy] { return InscribedDiameterOfLargest(copy.get()); });
            OffsetPolygonList(copy, distance, (request_.options & kSwellSharpCorners) != 0,
                              nullptr);
        }
        if (copy) {
            AddPolygonListAtCurrentPosition(copy.release(), record.props);
        }
        return ACT_DELETE;
    }

    DCODE_TABLE& dcodes_;
    NC_TOOL_TABLE& tools_;
    const SWELL_SELECTION_REQUEST& request_;
    std::map<std::uint32_t, std::uint32_t> marks_;
    std::array<std::uint32_t, 256> toolMarks_{};
    // Source record index to the index of its swelled copy.
    std::map<std::uint32_t, std::uint32_t> map_;
    std::vector<std::pair<std::uint32_t, std::int32_t>> transcoded_;
    std::uint32_t current_ = kNoDCode;
    int changed_ = 0;
    bool changedAny_ = false;
};

bool IsZeroAmount(const SWELL_AMOUNT& amount) {
    return amount.isPercent ? amount.percent == 0 : amount.ToDatabase(0) == 0;
}

} // namespace

bool SwellSelection(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools,
                    const SWELL_SELECTION_REQUEST& request) {
    if (IsZeroAmount(request.amount)) {
        return true;
    }
    if (!CheckSelectionStepRepeat()) {
        return false;
    }
    if (!request.amount.isPercent) {
        FileService().RecordMacroStatementCode(
            kMacroSwellSelected,
            {request.amount.ToDatabase(0), request.range.first, request.range.last});
    }
    const std::string amountText = FormatSwellAmount(request.amount);
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    CLOCK_TIMER timer;
    timer.Start();
    WorkingStatus("Swelling by %s", amountText.c_str());
    SWELL_RUN run(dcodes, tools, request);
    EditCommandScope command;
    return command.Run([&] {
        run.MarkUses();
        if (!run.Apply()) {
            return false;
        }
        if (!ForEachSelectedElement([&run](REGION& region) { return run.Region(region); },
                                    [&run] { return run.Element(); })) {
            return false;
        }
        SetStatusText(run.ResultText(amountText) +
                      ElapsedTimeText(static_cast<unsigned>(timer.ElapsedMs())));
        CommitNewElements(true, false);
        DocumentService().NotifyJobChanged(run.ChangedApertures(), true);
        return true;
    });
}

} // namespace kv
