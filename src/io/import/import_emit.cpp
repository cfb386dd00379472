/*
 * Files queued import items on the board, gathered by kind and D-code. FlushImportElement ends the
 * current D-code's queue: ordinary items are emitted at once, whereas outline draws wait in a
 * second queue so that interior outlines following them can join. FlushOutlineQueue turns those
 * draws into closed polygons, either directly in drawing order or by chaining them in a work bank.
 * The remaining functions take queued regions out, to merge them or hand them to a caller. Queues,
 * polarity, collector mode and the abort state are shared through the import sink.
 */
#include "board/dcodes/import_dcodes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_outline_chaining.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_sink_state.hpp"
#include "io/import/outline_contours.hpp"
#include "io/import/rect_draw_polygon.hpp"

#include <utility>

namespace kv {

namespace {

constexpr std::uint32_t kAllImportKinds = 0x3F;
constexpr std::uint32_t kDrawKinds = (1U << kImportStraight) | (1U << kImportArc);
constexpr std::uint32_t kRegionKindBit = 1U << kImportRegion;

// Appends lists at the tail of one list without walking it again.
class GROUP_LIST_TAIL {
public:
    explicit GROUP_LIST_TAIL(GroupListPtr& list) : list_(list) {}

    // Takes ownership of the whole chain. The end of the target list is searched for on the first
    // append and remembered afterwards, so many small appends stay cheap.
    void Append(GroupListPtr more) {
        if (!more) {
            return;
        }
        lPOLYGROUP* last = more.get();
        while (last->next != nullptr) {
            last = last->next;
        }
        if (tail_ == nullptr) {
            tail_ = list_.get();
            while (tail_ != nullptr && tail_->next != nullptr) {
                tail_ = tail_->next;
            }
        }
        if (tail_ == nullptr) {
            list_ = std::move(more);
        } else {
            // Ownership moves into the raw next pointer, so the list's head now frees these groups
            // too.
            tail_->next = more.release();
        }
        tail_ = last;
    }

private:
    GroupListPtr& list_;
    lPOLYGROUP* tail_ = nullptr;
};

void ForgetLastAddedElement() {
    Board().currentDbp.element = nullptr;
}

void SetComponentProps(const IMPORT_ITEM& item) {
    EL_PROP_LIST* props = GetCurrentElementProps();
    if (props != nullptr) {
        const IMPORT_COMPONENT_PIN& component = ImportItemComponentPin(item);
        SetComponentNameAndPin(Board().properties, *props, component.name, component.pin);
    }
}

void AddRegionItem(IMPORT_ITEM& item) {
    GroupListPtr list = std::move(item.regions);
    while (list) {
        lPOLYGROUP* group = list.release();
        // The group is cut off from its successors before it is handed on or deleted, so the rest
        // of the list stays owned here.
        list.reset(std::exchange(group->next, nullptr));
        // Dropped without the database counting it as refused.
        if (lPOLYGROUP::IsDegenerate(group)) {
            delete group;
        } else if (AddRegionElement(group)) {
            // The setters work on the element added last, so they run only after the database
            // accepted the group; otherwise they would change an earlier element.
            SetComponentProps(item);
            SetCurrentElementNet(item.net);
        }
    }
}

// drawShape is the shape of the queue's D-code for draws, looked up once per
// queue rather than per draw.
void AddItem(IMPORT_ITEM& item, std::uint32_t dcode, const DC_SHAPE* drawShape,
             GROUP_LIST_TAIL& converted) {
    switch (item.kind) {
    case kImportFlash:
        AddFlashElement(item.point);
        SetComponentProps(item);
        SetCurrentElementNet(item.net);
        break;
    case kImportStraight: {
        GroupListPtr polygon = ConvertRectDrawToPolygon(item.segment, *drawShape, dcode);
        if (polygon) {
            // The polygon is filed later by AddRegionList, when the item is no longer at hand, so
            // the net travels in its tag.
            polygon->tag = item.net;
            converted.Append(std::move(polygon));
        } else if (AddStraightElement(item.segment)) {
            SetCurrentElementNet(item.net);
        }
        break;
    }
    case kImportArc:
        if (AddArcElement(item.arc)) {
            SetCurrentElementNet(item.net);
        }
        break;
    default:
        AddRegionItem(item);
        break;
    }
}

// The region lists of the queue's region items, in order; the items go.
GroupListPtr TakeRegionLists(IMPORT_QUEUE& queue) {
    GroupListPtr list;
    GROUP_LIST_TAIL tail(list);
    std::erase_if(queue.items, [&tail](IMPORT_ITEM& item) {
        if (item.kind != kImportRegion) {
            return false;
        }
        tail.Append(std::move(item.regions));
        return true;
    });
    // With the bit cleared, a later emit of this queue skips regions instead of opening an empty
    // REGION for them.
    queue.kindsMask &= ~kRegionKindBit;
    return list;
}

void AddRegionList(GroupListPtr list, std::int32_t polarity) {
    if (!list) {
        return;
    }
    OpenImportRegion(kImportRegion, polarity);
    // The callee works on the raw head; whatever it leaves there is owned again afterwards and
    // freed on return.
    lPOLYGROUP* head = list.release();
    AddPolygonListElements(head);
    list.reset(head);
    ForgetLastAddedElement();
}

// The board's insert bank moved to its work bank while outline draws are
// chained there; both work banks are cleared again however it ends.
class WORK_BANK_DETOUR {
public:
    // The original bank is saved in the initialiser, before the body overwrites it, so the
    // destructor can restore it.
    WORK_BANK_DETOUR() : bank_(Board().insertBank) {
        Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(bank_));
    }
    ~WORK_BANK_DETOUR() {
        // The current REGION lies in the work bank that goes.
        Board().currentDbp = {nullptr, nullptr};
        ClearBankNoUndo(kNewUnselectedBank);
        ClearBankNoUndo(kNewSelectedBank);
        Board().insertBank = bank_;
    }
    WORK_BANK_DETOUR(const WORK_BANK_DETOUR&) = delete;
    WORK_BANK_DETOUR& operator=(const WORK_BANK_DETOUR&) = delete;

private:
    std::uint8_t bank_;
};

} // namespace

void EmitImportQueue(IMPORT_QUEUE& queue, std::uint32_t mask) {
    // Kinds the queue does not hold are masked out, so no REGION is opened for them.
    mask &= queue.kindsMask;
    if (mask == 0) {
        return;
    }
    IMPORT_SINK& sink = ImportSink();
    GroupListPtr local;
    GROUP_LIST_TAIL converted(local);
    // Items are filed kind by kind, so those of one kind share a REGION and keep their queue order
    // within it. The queue keeps its items, except for regions taken for grouping; emptying it is
    // up to the caller.
    for (std::uint8_t kind = 0; kind < 6; ++kind) {
        if ((mask & (1U << kind)) == 0) {
            continue;
        }
        // In this mode items go to the callback and nothing reaches the board. Without a callback
        // they are passed over.
        if (sink.mode == ImportCollectorMode::kCollector) {
            for (IMPORT_ITEM& item : queue.items) {
                if (item.kind == kind && sink.collector) {
                    sink.collector(kind, item, queue.dcode);
                }
            }
            continue;
        }
        if (sink.mode == ImportCollectorMode::kGroupRegions && kind == kImportRegion) {
            converted.Append(TakeRegionLists(queue));
            GroupPolygons(local, GROUPING_MODE::LooseSplitHoles, true);
            continue;
        }
        if (kind <= kImportArc) {
            // The D-code must be current before the REGION is opened and before the shape is
            // looked up by currentIndex below.
            SetImportDCodeIndexOrAbort(static_cast<std::int32_t>(queue.dcode));
        }
        OpenImportRegion(kind, queue.polarity);
        const DCODE_TABLE& table = BoardDCodes();
        const DC_SHAPE* drawShape =
            kind == kImportStraight ? &table.Record(table.currentIndex).shape : nullptr;
        for (IMPORT_ITEM& item : queue.items) {
            if (item.kind == kind) {
                AddItem(item, queue.dcode, drawShape, converted);
            }
        }
        // The REGION can end up empty, for example when all straight draws were converted to
        // polygons.
        DiscardCurrentRegionIfEmpty();
    }
    // Polygons converted from draws and grouped regions are filed together, after the REGIONs of
    // the single kinds are finished.
    AddRegionList(std::move(local), queue.polarity);
}

// Number is the D-code that follows; the queue being flushed still carries the previous one.
void FlushImportElement(std::uint32_t number) {
    IMPORT_SINK& sink = ImportSink();
    ForgetLastAddedElement();
    if (sink.abort != 0) {
        sink.main.Reset(0, 0);
        return;
    }
    const auto current = static_cast<std::int32_t>(sink.main.dcode);
    // A waiting outline must be dealt with even when the main queue is empty.
    if (!sink.main.Empty() || sink.outline) {
        if (!IsOutlineDCode(current)) {
            // The waiting outline came earlier in the file, so it is filed before the current
            // items.
            FlushOutlineQueue(nullptr);
            EmitImportQueue(sink.main, kAllImportKinds);
        } else if (IsInteriorOutlineDCode(current)) {
            // Several interior D-codes in a row belong to the same outline. Returning without a
            // reset lets the main queue go on collecting under its first interior D-code until
            // something else follows.
            if (sink.outline && IsInteriorOutlineDCode(static_cast<std::int32_t>(number))) {
                return;
            }
            FlushOutlineQueue(&sink.main);
        } else {
            FlushOutlineQueue(nullptr);
            // A new outer outline closes the previous one, then its own draws are set aside to
            // wait for interior outlines.
            sink.outline = std::make_unique<IMPORT_QUEUE>();
            sink.outline->Reset(sink.main.dcode, sink.main.polarity);
            sink.main.MoveKindsTo(*sink.outline, kDrawKinds);
            if (sink.outline->Empty()) {
                sink.outline.reset();
            }
        }
    }
    sink.main.Reset(number, sink.polarity);
}

void FlushOutlineQueue(IMPORT_QUEUE* partner) {
    IMPORT_SINK& sink = ImportSink();
    if (!sink.outline) {
        return;
    }
    // The queue leaves the sink before any work is done, so a failure below cannot leave it there
    // to be flushed again.
    const std::unique_ptr<IMPORT_QUEUE> outline = std::move(sink.outline);
    // Contours drawn end to start in order keep their vertices as drawn; the
    // chaining, which pairs draws by their ends, would lose those that run
    // along a cut and back or pass through a vertex twice.
    GroupListPtr closed = ContoursInDrawingOrder(*outline, partner);
    if (closed) {
        GroupPolygons(closed, GROUPING_MODE::StrictSplitHoles, true);
        AddRegionList(std::move(closed), outline->polarity);
        return;
    }
    lPOINT openChain = kNoPoint;
    bool chained = false;
    {
        // The braces matter: the detour has to end before AddRegionList runs, or the finished
        // polygons would go into the work bank. Inside them insertBank is the work bank, which is
        // where ChainDraws looks for the draws.
        const WORK_BANK_DETOUR detour;
        EmitImportQueue(*outline, kDrawKinds);
        if (partner != nullptr) {
            EmitImportQueue(*partner, kDrawKinds);
        }
        chained = ImportOutlineChainingService().ChainDraws(Board().insertBank, CurrentLayer(),
                                                            closed, openChain);
    }
    if (!chained) {
        SetImportAbortFlag();
        AbortImport();
    }
    // An open chain is only reported; the polygons that did close are still added.
    if (openChain != kNoPoint) {
        AskWarning(kWarnOpenOutlinePolygon, kInformOnly,
                   FormatPointInUnits(openChain.x, openChain.y, ", ", true));
    }
    AddRegionList(std::move(closed), outline->polarity);
}

void FixImportRegionList(GroupListPtr& list) {
    const IMPORT_FORMAT& format = ImportContext().format;
    if (format.correctSelfIntersections == 0 || !AnyListGroupSelfIntersects(list.get(), 0)) {
        return;
    }
    // The marker takes the point found by the test above, so it is made before the list is
    // reshaped.
    Markers().items.push_back(MakeErrorMarker(CurrentLayer(), FoundPoint()));
    NORMALIZE_OPTIONS options;
    options.repair = format.repairMethod != 0;
    options.distance = MilsToDbUnits(0.01);
    NormalizePolyGroupList(list, options);
}

void MergeQueuedImportRegions() {
    IMPORT_SINK& sink = ImportSink();
    if (sink.abort != 0 || (sink.main.kindsMask & kRegionKindBit) == 0) {
        return;
    }
    GroupListPtr list = TakeRegionLists(sink.main);
    // Grouping comes before the repair, so the self-intersection test sees outlines with their
    // holes.
    GroupPolygons(list, GROUPING_MODE::StrictSplitHoles, true);
    FixImportRegionList(list);
    AddRegionList(std::move(list), sink.main.polarity);
}

void TakeQueuedImportRegions(GroupListPtr& list) {
    GroupListPtr taken = TakeRegionLists(ImportSink().main);
    // Only the groups just taken are grouped with one another; those already in the caller's list
    // are left alone.
    GroupPolygons(taken, GROUPING_MODE::StrictSplitHoles, true);
    GROUP_LIST_TAIL(list).Append(std::move(taken));
}

} // namespace kv
