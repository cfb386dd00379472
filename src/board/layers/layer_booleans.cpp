#include "board/layers/layer_booleans.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/layers/layer_backup.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"

#include <cstdint>
#include <set>
#include <vector>

namespace kv {

namespace {

// What ClassifyPolyGroupPair answers for (mask, polygon).
constexpr INTERACTION_RESULT kApart = 0;
constexpr INTERACTION_RESULT kPolygonInsideMask = 2;
constexpr int kMaxConvertedNumbers = 3;

OUTLINE_SET_OPTIONS VisibleOnly() {
    OUTLINE_SET_OPTIONS options;
    options.onlyVisible = true;
    return options;
}

// The drawn image of the layer; empty for an invisible layer.
GroupListPtr LayerImage(int layer) {
    return CollectLayerOutlines(SingleLayerSet(layer), VisibleOnly());
}

// The drawn images of the two layers, made together.
std::vector<GroupListPtr> LayerImages(int first, int second) {
    return CollectEachLayerOutlines({first, second}, VisibleOnly());
}

bool IsOddSublayerNumber(std::int32_t number) {
    return (number & 1) != 0;
}

// The distinct sub-layer numbers of the layer's unselected entry, ascending.
std::set<std::int32_t> SublayerNumbers(int layer) {
    std::set<std::int32_t> numbers;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        numbers.insert(s->number);
    }
    return numbers;
}

std::int32_t LowestNumberOr1(int layer) {
    const SUBLAYER* first = BankLayerEntry(kUnselectedBank, layer).first;
    return first != nullptr ? first->number : 1;
}

// Region elements at the sub-layer through work bank 2, not yet committed.
int FilePolygons(int layer, std::int32_t sublayer, GroupListPtr list) {
    OpenRegion({kNewUnselectedBank, layer, sublayer}, kRegionKind, 0);
    const int added = AddPolygonListElements(LENT_HEAD(list));
    DiscardCurrentRegionIfEmpty();
    return added;
}

int CommitFiled() {
    const int committed = CommitWorkBanks(kUnselectedBank, kSelectedBank, true, false);
    if (committed > 0) {
        Board().dataChanged = 1;
        BoardViewService().JobDataChanged();
    }
    return committed;
}

// Where the element stands against the mask: kept whole when each of its
// polygons lies inside a mask group; otherwise deleted, and the polygons
// that cross the mask's edge or hold a mask group queued for clipping.
ACT_V ClipElementToMask(GRP_QT& mask, GroupListPtr& queued) {
    GroupListPtr outlines = ElementToPolyGroups(Board().currentDbp);
    bool inside = true;
    for (lPOLYGROUP* group = outlines.get(); group != nullptr; group = group->next) {
        INTERACTION_RESULT relation = kApart;
        mask.FindInteracting(group, [&relation](GRP_QT_ENTRY& entry) {
            entry.trees.Ensure(1);
            relation = ClassifyPolyGroupPair(&entry.trees, &CurrentProbe()->trees);
            return relation != kApart;
        });
        if (relation == kPolygonInsideMask) {
            continue;
        }
        if (relation != kApart) {
            LinkChainInFront(queued, GroupListPtr(new lPOLYGROUP(*group)));
            return ACT_UNDO_DELETE;
        }
        inside = false;
    }
    return inside ? ACT_KEEP : ACT_UNDO_DELETE;
}

// How far the frame that the mask holes reaches past the polygons and mask.
constexpr std::int32_t kMaskFrameMargin = 1000;

// The queued polygons' parts inside the mask: what is left of them once a
// frame around them and the mask, less the mask, is cut away. So each polygon
// meets only the mask's edges near it; intersected with each mask group it
// would pass over every edge and hole of a pour.
GroupListPtr IntersectWithMask(GroupListPtr queued, const lPOLYGROUP* mask) {
    if (!queued || mask == nullptr) {
        return nullptr;
    }
    lRECT frame = PolyGroupListBBox(queued.get());
    frame.Include(PolyGroupListBBox(mask));
    frame.Inflate(kMaskFrameMargin);
    PolyChainPtr box(new lPOLY(frame));
    GroupListPtr outside(NewPolyGroup(box.get()));
    box.release();
    SubtractPolygonList(outside, mask);
    SubtractPolygonList(queued, outside.get());
    return queued;
}

void RefuseIntersection(int layer) {
    if ((LayerDesc(layer).cfg.state & kLayerNegative) != 0) {
        ThrowError("Can't intersect negative layer %d", layer);
    }
    const std::set<std::int32_t> numbers = SublayerNumbers(layer);
    if (numbers.size() > kMaxConvertedNumbers) {
        ThrowError("Can't intersect. Source layer %d has too many paint/scratch sublayers", layer);
    }
    if (numbers.size() > 1) {
        if (!IsOddSublayerNumber(*numbers.begin())) {
            ThrowError("Can't intersect. Source layer %d starts with scratch elements", layer);
        }
        ThrowError("Can't intersect. Try first running \"Edit > Paint And Scratch > Scratch Holes "
                   "To Polygons\" on source layer %d",
                   layer);
    }
}

// Paint at the bottom, a scratch sub-layer above it or not, at most three
// sub-layer numbers.
bool HasScratchHolesToConvert(int layer) {
    const std::set<std::int32_t> numbers = SublayerNumbers(layer);
    return !numbers.empty() && numbers.size() <= kMaxConvertedNumbers &&
           IsOddSublayerNumber(*numbers.begin());
}

// The layer's lowest paint sub-layer and the scratch one above it become
// paint minus scratch at the lowest number, filed in work bank 2.
bool ConvertScratchHoles(int layer) {
    const std::set<std::int32_t> numbers = SublayerNumbers(layer);
    const std::int32_t lowest = *numbers.begin();
    const std::int32_t next = numbers.size() > 1 ? *std::next(numbers.begin()) : lowest;
    GroupListPtr paint;
    GroupListPtr scratch;
    const auto chosen = [lowest, next](REGION& region) {
        const std::int32_t number = GetRegionSublayerNumber(&region);
        return region.kind != kStepRepeat && (number == lowest || number == next) ? ACT_KEEP
                                                                                  : ACT_STOP;
    };
    const auto collect = [&] {
        const DBP& current = Board().currentDbp;
        GroupListPtr outline = ElementToPolyGroups(current);
        LinkChainInFront(IsOddSublayerNumber(GetRegionSublayerNumber(current.region)) ? paint
                                                                                      : scratch,
                         std::move(outline));
        return ACT_UNDO_DELETE;
    };
    if (!ProcessBothBanksForAction(SingleLayerSet(layer), chosen, collect)) {
        return false;
    }
    SubtractPolygonList(paint, scratch.get());
    FilePolygons(layer, lowest, std::move(paint));
    return true;
}

} // namespace

int AddPolygonsToLayer(int layer, GroupListPtr list) {
    FilePolygons(layer, LowestNumberOr1(layer), std::move(list));
    return CommitFiled();
}

int ReplaceLayerWithPolygons(int layer, GroupListPtr list) {
    const CBusyScope busy(1);
    // The write is short, and a large layer's undo may be gone once cleared:
    // the user's abort is read before it, not within.
    const PROGRESS_REPORTER silent(nullptr);
    EditCommandScope step;
    int added = -1;
    step.Run([&] {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ClearLayerEntryWithUndo(BankLayerEntry(bank, layer), true);
        }
        RecountBankTopLayers(kBoardBanks);
        added = AddPolygonsToLayer(layer, std::move(list));
        return true;
    });
    return added;
}

int UniteLayers(int target, int other) {
    DeselectAll();
    std::vector<GroupListPtr> images = LayerImages(target, other);
    GroupListPtr united = std::move(images[0]);
    LinkChainInFront(united, std::move(images[1]));
    UnionPolygonListWithProgress(united);
    return ReplaceLayerWithPolygons(target, std::move(united));
}

int SubtractLayer(int target, int other) {
    DeselectAll();
    std::vector<GroupListPtr> images = LayerImages(target, other);
    GroupListPtr image = std::move(images[0]);
    SubtractPolygonList(image, images[1].get());
    return ReplaceLayerWithPolygons(target, std::move(image));
}

int IntersectTwoLayers(int layer, int mask) {
    DeselectAll();
    RefuseIntersection(layer);
    const CBusyScope busy(1);
    EditCommandScope step;
    int added = 0;
    const bool done = step.Run([&] {
        GroupListPtr maskList = LayerImage(mask);
        UnionPolygonList(maskList, true);
        return ChangeLayersWithBackup(step, SingleLayerSet(layer), [&] {
            GroupListPtr queued;
            {
                GRP_QT maskSet(maskList.get());
                maskSet.BuildTree();
                if (!ProcessBothBanksForAction(SingleLayerSet(layer), nullptr, [&] {
                        return ClipElementToMask(maskSet, queued);
                    })) {
                    return false;
                }
            }
            added = AddPolygonsToLayer(layer, IntersectWithMask(std::move(queued), maskList.get()));
            return true;
        });
    });
    if (!done) {
        return -1;
    }
    if (added != 0) {
        StatusMessage("Layer %d changed", layer);
    } else {
        StatusMessage("No change");
    }
    return added;
}

int ScratchHolesToPolygons(const SET_OF_SMALL_INTS& layers) {
    DeselectAll();
    const CBusyScope busy(1);
    SET_OF_SMALL_INTS converted = layers;
    converted.Filter(HasScratchHolesToConvert);
    EditCommandScope step;
    const bool done = step.Run([&] {
        return ChangeLayersWithBackup(step, converted, [&] {
            for (int layer = 0; converted.Next(layer);) {
                if (!ConvertScratchHoles(layer)) {
                    return false;
                }
            }
            if (converted.HasAny()) {
                CommitFiled();
            }
            return true;
        });
    });
    if (!done) {
        return -1;
    }
    const int changed = converted.Count();
    if (changed > 0) {
        SetStatusText(CountText(changed, "layer", "changed", false));
    } else {
        StatusMessage("No chages");
    }
    return changed;
}

} // namespace kv
