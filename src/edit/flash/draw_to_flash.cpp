#include "edit/flash/draw_to_flash.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_queries.hpp"
#include "board/outlines/layer_outline_kinds.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/polygon_set.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

// The display bit of the selected elements.
constexpr std::uint8_t kSelectedElementsShown = 0x08;
// Limits below this many units are raised to it.
constexpr std::uint32_t kLeastPadLimit = 3;
constexpr std::int32_t kLeastNewDCode = 10;
constexpr int kErrNoNewDCode = 121;

// One distinct shape of the run: its aperture, the D-code it got (none until
// its first pad is flashed) and the contours it was made from, centred.
struct DRAWN_SHAPE_REC {
    DC_SHAPE shape;
    std::uint32_t dcode = kNoDCode;
    lPOLYGROUP contours;
};

// A matched candidate: its shape record, and whether a flash that draws it
// exists already.
struct CANDIDATE {
    std::size_t record = 0;
    bool flashed = false;
};

std::int32_t SmallerSide(const lRECT& box) {
    return std::min(box.maxx - box.minx, box.maxy - box.miny);
}

class DRAWN_PAD_RUN {
public:
    explicit DRAWN_PAD_RUN(const DRAWN_PAD_OPTIONS& options) : options_(options) {
        const auto a = static_cast<std::uint32_t>(std::max(0, options.size1));
        const auto b = static_cast<std::uint32_t>(std::max(0, options.size2));
        minSize_ = std::max(std::min(a, b), kLeastPadLimit);
        maxSize_ = std::max(a, b);
        tolerance_ = std::max(options.tolerance, static_cast<std::int32_t>(kLeastPadLimit));
    }

    // The layer's candidates matched, their strokes deleted and flashes
    // added; throws when the step fails.
    void ConvertLayer(int layer);

    bool changed = false;
    int detected = 0;
    std::vector<DRAWN_SHAPE_REC> shapes;

private:
    std::int32_t Rounded(std::int32_t v) const {
        return options_.resolution != 0 ? RoundToStep(v, options_.resolution) : v;
    }
    // The index of the candidate's shape record; none when it is no pad.
    std::optional<std::size_t> Match(lPOLYGROUP group);
    bool FlashDrawsCandidate(const DC_SHAPE& shape, lPOINT at, const lPOLYGROUP& candidate) const;
    std::uint32_t DCodeOf(DRAWN_SHAPE_REC& record) const;

    DRAWN_PAD_OPTIONS options_;
    std::uint32_t minSize_ = kLeastPadLimit;
    std::uint32_t maxSize_ = 0;
    std::int32_t tolerance_ = 0;
};

std::optional<std::size_t> DRAWN_PAD_RUN::Match(lPOLYGROUP group) {
    if (group.polys == nullptr) {
        return std::nullopt;
    }
    const lRECT box = group.polys->box;
    const auto size = static_cast<std::uint32_t>(
        std::max(Rounded(box.maxx - box.minx), Rounded(box.maxy - box.miny)));
    if (size < minSize_ || size > maxSize_) {
        return std::nullopt;
    }
    const bool concaveCustom =
        (options_.options & (kDrawnPadsMakeCustom | kDrawnPadsAllowConcave)) ==
        (kDrawnPadsMakeCustom | kDrawnPadsAllowConcave);
    if (!concaveCustom && !group.polys->IsNearlyConvex(tolerance_)) {
        return std::nullopt;
    }
    const std::int32_t t = tolerance_;
    if (SmallerSide(box) <= t) {
        return std::nullopt;
    }
    group.RemoveHolesIf([t](const lPOLY* hole) { return SmallerSide(hole->box) <= t; });
    TranslatePolyChainBack(&group, box.Centre());
    DRAWN_SHAPE_REC record;
    record.shape = MakeDrawnCustomShape(group);
    if (record.shape.kind != kShapeCustom) {
        return std::nullopt;
    }
    ConvertCustomShapeToStandard(record.shape, t, false, true);
    if (record.shape.kind == kShapeCustom) {
        if ((options_.options & kDrawnPadsMakeCustom) == 0) {
            return std::nullopt;
        }
    } else {
        record.shape.x = Rounded(record.shape.x);
        record.shape.y = Rounded(record.shape.y);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (GroupChainsMatch(shapes[i].contours, static_cast<std::uint32_t>(t), group)) {
            return i;
        }
    }
    record.contours = std::move(group);
    shapes.push_back(std::move(record));
    return shapes.size() - 1;
}

bool DRAWN_PAD_RUN::FlashDrawsCandidate(const DC_SHAPE& shape, lPOINT at,
                                        const lPOLYGROUP& candidate) const {
    if (!BuildShapePolyCache(shape)) {
        return false;
    }
    const lPOLYGROUP* outline = ShapePolyCache().polys.get();
    if (outline == nullptr || outline->next != nullptr || outline->polys == nullptr) {
        return false;
    }
    const auto t = static_cast<std::uint32_t>(tolerance_);
    if (!BoxCornersNear(outline->polys->box.Translated(at), candidate.polys->box, t)) {
        return false;
    }
    lPOLYGROUP placed(*outline);
    TranslatePolyChain(&placed, at);
    return GroupChainsMatch(placed, t, candidate);
}

std::uint32_t DRAWN_PAD_RUN::DCodeOf(DRAWN_SHAPE_REC& record) const {
    if (record.dcode != kNoDCode) {
        return record.dcode;
    }
    DCODE_TABLE& table = *Board().dcodes;
    const std::int32_t number =
        table.FirstFreeDCodeNumber(std::max(options_.dcodeStart, kLeastNewDCode));
    const std::uint32_t index = number > 0 ? table.GetOrAddDCodeIndex(number) : kNoDCode;
    if (index == kNoDCode) {
        ReportError(kErrNoNewDCode);
        ThrowUserCancel();
    }
    table.ReplaceDCodeShape(table.Record(index), record.shape);
    record.dcode = index;
    return index;
}

void DRAWN_PAD_RUN::ConvertLayer(int layer) {
    GRP_QT islands(static_cast<std::uint32_t>(layer), true);
    if (!GenerateSelectedOutlines(islands)) {
        ThrowUserCancel();
    }
    islands.FlattenTree();
    const GroupListPtr found(islands.ReleaseGroups());
    GRP_QT candidates(static_cast<std::uint32_t>(layer), true);
    std::vector<CANDIDATE> matched;
    for (const lPOLYGROUP* group = found.get(); group != nullptr; group = group->next) {
        if (const std::optional<std::size_t> record = Match(*group)) {
            auto* kept = new lPOLYGROUP(*group);
            kept->tag = static_cast<std::int32_t>(matched.size());
            matched.push_back({*record, false});
            candidates.AddGroup(kept);
        }
    }
    if (matched.empty()) {
        return;
    }
    candidates.BuildTree();
    const auto inCandidate = [&](lPOINT p) -> lPOLYGROUP* {
        GRP_QT_ENTRY* entry = FindGroupContainingPoint(candidates.Root(), p.x, p.y);
        return entry != nullptr ? entry->Group() : nullptr;
    };
    int deleted = 0;
    const bool walked = ForEachSelectedElement(
        [layer](REGION& region) {
            return GetRegionPosition(&region).layer == layer ? ACT_KEEP : ACT_STOP;
        },
        [&]() -> ACT_V {
            const DBP& current = Board().currentDbp;
            const REGION& region = *current.region;
            lPOINT probe{0, 0};
            if (region.kind == kFlash) {
                const DC_SHAPE& shape = Board().dcodes->Record(region.dcode).shape;
                const lPOINT at = static_cast<const FLASH_RECORD*>(current.element)->point;
                if (!BuildShapePolyCache(shape)) {
                    return ACT_KEEP;
                }
                lPOLYGROUP* candidate = inCandidate(at + ShapePolyCache().insidePoint);
                if (candidate == nullptr) {
                    return ACT_KEEP;
                }
                if (FlashDrawsCandidate(shape, at, *candidate)) {
                    CANDIDATE& info = matched[static_cast<std::size_t>(candidate->tag)];
                    if (!info.flashed) {
                        info.flashed = true;
                        ++detected;
                    }
                    return ACT_KEEP;
                }
                ++deleted;
                return ACT_UNDO_DELETE;
            }
            if (region.kind == kRegionKind) {
                probe = InteriorPointOfPolyGroup(
                    static_cast<const REGION_RECORD*>(current.element)->group);
            } else if (region.kind == kArc) {
                probe = ElementEndPoints(current).end;
            } else {
                probe = ElementStartPoint(current);
            }
            if (inCandidate(probe) == nullptr) {
                return ACT_KEEP;
            }
            ++deleted;
            return ACT_UNDO_DELETE;
        });
    if (!walked) {
        ThrowUserCancel();
    }
    if (deleted == 0) {
        return;
    }
    changed = true;
    candidates.ForEachGroup([&](lPOLYGROUP* group) {
        const CANDIDATE& info = matched[static_cast<std::size_t>(group->tag)];
        if (info.flashed) {
            return;
        }
        OpenRegion({kNewSelectedBank, layer, 0}, kFlash, DCodeOf(shapes[info.record]));
        AddFlashElement(group->polys->box.Centre());
    });
}

bool SelectionIsShown() {
    if ((BoardViewService().DisplayFlags() & kSelectedElementsShown) == 0) {
        ReportError(kErrSelectionNotVisible);
        return false;
    }
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        if (bank.entries[static_cast<std::size_t>(layer)].first != nullptr) {
            return true;
        }
    }
    ReportError(kErrNoSelectedElements);
    return false;
}

std::string RunText(int converted, const DRAWN_PAD_RUN& run) {
    std::string text = CountText(converted, "drawn pad", "converted", false);
    int made = 0;
    int custom = 0;
    for (const DRAWN_SHAPE_REC& record : run.shapes) {
        if (record.dcode != kNoDCode) {
            ++made;
            custom += record.shape.kind == kShapeCustom ? 1 : 0;
        }
    }
    if (converted > 0 && made > 0) {
        text += FormatString(". %d new D Codes", made);
        if (custom > 0) {
            text += FormatString(" (%d M type)", custom);
        }
    } else if (converted == 0 && run.detected > 0) {
        text += ". " + CountText(run.detected, "flashed pad", "detected", false);
    }
    return text;
}

} // namespace

int ConvertStandaloneDrawnPads(const DRAWN_PAD_OPTIONS& options) {
    if (!SelectionIsShown()) {
        return -1;
    }
    FileService().RecordMacroStatementCode(kMacroConvertStandaloneDrawnPads,
                                           {options.size1, options.size2, options.dcodeStart,
                                            options.resolution, options.tolerance,
                                            static_cast<std::int32_t>(options.options)});
    const CBusyScope busy(2);
    DRAWN_PAD_RUN run(options);
    int converted = 0;
    EditCommandScope command;
    const bool done = command.Run([&] {
        const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
        for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
            if (bank.entries[static_cast<std::size_t>(layer)].first != nullptr &&
                IsLayerShown(layer)) {
                run.ConvertLayer(layer);
            }
        }
        if (run.changed) {
            SetAllSelected(false);
            converted = CommitNewElementsTo(true, true, true);
        }
        return true;
    });
    if (!done) {
        SetStatusText("Drawn pads: conversion stopped, nothing changed");
        return -1;
    }
    if (run.changed) {
        DocumentService().NotifyJobChanged(false, true);
    }
    SetStatusText(RunText(converted, run));
    return converted;
}

} // namespace kv
