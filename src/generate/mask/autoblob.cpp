/*
 * Reduces the flashes, draws and arcs of one layer to merged boxes, then counts them or flashes
 * one pad for each. The walk grows every element's box by its REGION's aperture and adds it to a
 * quadtree, where it absorbs the boxes it meets before it is stored. D-codes are chosen and pads
 * written only after the walk, when no blob can change any more. The whole run sits in one edit
 * step behind a jump guard, so a failure leaves the count at -1.
 */
#include "generate/mask/autoblob.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/region_half_extent.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/search/quad_cells.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

namespace {

// Tags of blobs that are not a lone flash (whose tag is its D-code index).
constexpr std::int32_t kFullCircleBlob = -1;
// Also the tag of every box that grew by merging. It merges with whatever its box touches, with no
// test for roundness.
constexpr std::int32_t kRectangleBlob = -2;
constexpr std::int32_t kObroundDrawBlob = -3;

// The box already includes the aperture's half extent. A tag of 0 or more is the D-code index of a
// lone flash.
struct BLOB_ITEM {
    lRECT box;
    std::int32_t tag;
};

// A cell of the region quadtree. Items are kept oldest first; the newest is
// the head the passes start from. Invariant: an item lies in the deepest cell
// whose single quadrant held it when it was inserted.
struct BLOB_NODE {
    std::vector<BLOB_ITEM> items;
    std::array<std::unique_ptr<BLOB_NODE>, 4> child;

    bool HasChild() const {
        return std::any_of(child.begin(), child.end(), [](const auto& c) { return c != nullptr; });
    }
};

bool IsRoundKind(std::uint8_t kind) {
    return kind == kShapeRound;
}

// The tree of one run and the state of the insertion under way.
class BLOB_TREE {
public:
    explicit BLOB_TREE(const lRECT& world) : world_(QUAD_CELL::Of(world)) {}

    // Merging comes before the descent because the cell has to suit the final box, not the
    // incoming one. The box is inflated before RoundDiameter, which reads a full circle's diameter
    // from it: a circle 100 wide drawn with a half extent of 5 counts as 110.
    void Add(const lRECT& box, std::int32_t tag, const REGION_APERTURE& aperture) {
        current_ = box;
        current_.InflateXY(aperture.hx, aperture.hy);
        diameter_ = RoundDiameter(tag);
        const bool grew = Merge(root_, world_);
        BLOB_NODE* node = &root_;
        QUAD_CELL cell = world_;
        // Stops at the first cell where the box needs more than one quadrant, or at a leaf;
        // missing nodes are made on the way down.
        for (int q = SingleQuadrant(ClassifyBoxInCell(current_, cell)); q >= 0 && !cell.IsLeaf();
             q = SingleQuadrant(ClassifyBoxInCell(current_, cell))) {
            auto& next = node->child[static_cast<std::size_t>(q)];
            if (!next) {
                next = std::make_unique<BLOB_NODE>();
            }
            node = next.get();
            cell = cell.Child(q);
        }
        // A box that only swallowed smaller ones keeps its tag, so a 100 flash over a 20 flash is
        // still written with its own D-code. Once grown, it no longer has the shape of any single
        // element.
        node->items.push_back({current_, grew ? kRectangleBlob : tag});
        // Absorbed boxes lie inside the current one and so were stored at this node or below it;
        // pruning this subtree is enough.
        Prune(*node);
    }

    // Items in emission order: each node's newest first, then its children
    // 3, 2, 1, 0.
    template <typename FN>
    void ForEach(const FN& fn) const {
        Visit(root_, fn);
    }

private:
    // Returns 0 for anything that is not a single round shape, which makes Merges go by box
    // contact alone.
    std::int32_t RoundDiameter(std::int32_t tag) const {
        if (tag == kFullCircleBlob) {
            return current_.maxx - current_.minx;
        }
        if (tag < 0) {
            return 0;
        }
        const DC_SHAPE& shape = BoardDCodes().Record(static_cast<std::uint32_t>(tag)).shape;
        return IsRoundKind(shape.VisibleKind()) ? shape.x : 0;
    }

    // Two round shapes merge only when they reach each other.
    bool Merges(const BLOB_ITEM& item) const {
        // Called once the boxes are known to touch. Two round flashes of 100 whose centres are 80
        // apart in x and y have overlapping boxes, but their distance is 113 and 226 exceeds 200,
        // so they stay separate. At 60 and 80 the distance is 100, and 200 <= 200 merges them.
        if (diameter_ == 0 || item.tag == kRectangleBlob || item.tag == kObroundDrawBlob) {
            return true;
        }
        std::int32_t d = item.box.maxx - item.box.minx;
        if (item.tag >= 0) {
            const DC_SHAPE& shape =
                BoardDCodes().Record(static_cast<std::uint32_t>(item.tag)).shape;
            if (!IsRoundKind(shape.VisibleKind())) {
                return true;
            }
            d = shape.x;
        }
        if (d == 0) {
            return true;
        }
        // Summed as doubles, since adding two large coordinates could overflow 32 bits.
        const double dx = (static_cast<double>(item.box.minx) + item.box.maxx -
                           static_cast<double>(current_.minx) - current_.maxx) /
                          2;
        const double dy = (static_cast<double>(item.box.miny) + item.box.maxy -
                           static_cast<double>(current_.miny) - current_.maxy) /
                          2;
        // Rounding to whole units lets a tiny gap count as contact: a distance of 100.4 between
        // two circles of 100 still merges.
        const double r = RoundToInt(std::hypot(dx, dy));
        return 2 * r <= static_cast<double>(diameter_) + d;
    }

    // One pass over the subtree: every item the current box touches and
    // merges with is absorbed. True when the current box grew.
    bool Merge(BLOB_NODE& node, const QUAD_CELL& cell) {
        bool grew = false;
        // Runs backwards so that erasing an item leaves the indexes still to come valid.
        for (std::size_t i = node.items.size(); i-- > 0;) {
            const BLOB_ITEM item = node.items[i];
            if (item.box.IsDisjoint(current_) || !Merges(item)) {
                continue;
            }
            if (!item.box.IsInside(current_)) {
                current_ = lRECT::Union(current_, item.box);
                // The union is no longer a circle, so from here on box contact alone decides.
                diameter_ = 0;
                grew = true;
            }
            node.items.erase(node.items.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (!node.HasChild()) {
            return grew;
        }
        // Classified after this node's own items, which may have widened the box. Once is enough
        // for the children: a box from a quadrant already reached cannot stretch the current box
        // into a new one.
        const std::uint8_t quadrants = ClassifyBoxInCell(current_, cell);
        for (int q = 3; q >= 0; --q) {
            BLOB_NODE* next = node.child[static_cast<std::size_t>(q)].get();
            if (next != nullptr && (quadrants & (1U << q)) != 0) {
                // The call stands left of the || because a grew that is already true would
                // otherwise skip the child's pass.
                grew = Merge(*next, cell.Child(q)) || grew;
            }
        }
        return grew;
    }

    // Drops the subtrees below the node that hold no item.
    static bool Prune(BLOB_NODE& node) {
        bool empty = true;
        for (auto& next : node.child) {
            // Prune runs first in the test that matters, so a child that keeps its items still has
            // its own subtree cleaned. The result says only whether any children remain; the
            // node's items are checked separately.
            if (next && Prune(*next) && next->items.empty()) {
                next.reset();
            }
            empty = empty && !next;
        }
        return empty;
    }

    template <typename FN>
    static void Visit(const BLOB_NODE& node, const FN& fn) {
        for (auto it = node.items.rbegin(); it != node.items.rend(); ++it) {
            fn(*it);
        }
        for (int q = 3; q >= 0; --q) {
            if (const BLOB_NODE* next = node.child[static_cast<std::size_t>(q)].get()) {
                Visit(*next, fn);
            }
        }
    }

    QUAD_CELL world_;
    BLOB_NODE root_;
    lRECT current_{0, 0, 0, 0};
    std::int32_t diameter_ = 0;
};

// Used for both writing and counting, so the number shown matches the pads sent out. A side
// exactly equal to the limit passes.
bool WithinLargest(const lRECT& box, std::int32_t largest) {
    return largest == 0 || std::max(box.maxx - box.minx, box.maxy - box.miny) <= largest;
}

// The pad of a blob that is not a lone flash: a rectangle, or an obround for
// round draws and full circles, squared off when its sides are equal.
DC_SHAPE BlobShape(const BLOB_ITEM& item) {
    // A round stroke from (0,0) to (100,0) with a half extent of 10 has a box of 120 by 20 and
    // becomes an obround of that size. The same stroke with zero length gives 20 by 20 and becomes
    // a round pad of 20.
    const std::int32_t w = item.box.maxx - item.box.minx;
    const std::int32_t h = item.box.maxy - item.box.miny;
    const bool obround = item.tag != kRectangleBlob;
    if (w == h) {
        return MakeShape(obround ? kShapeRound : kShapeSquare, w, 0);
    }
    return MakeShape(obround ? kShapeObround : kShapeRect, w, h);
}

void EmitBlobPads(const BLOB_TREE& tree, const AUTOBLOB_OPTIONS& options) {
    DCODE_TABLE& table = BoardDCodes();
    const std::int32_t mil = RoundToInt(UnitsToDatabaseFactor(kUnitsMil));
    const auto layer = static_cast<std::int32_t>(options.destinationLayer);
    tree.ForEach([&](const BLOB_ITEM& item) {
        if (!WithinLargest(item.box, options.largestShape)) {
            return;
        }
        // For a lone flash the tag is the index itself; for a negative tag this value is replaced
        // before use.
        std::uint32_t dcode = static_cast<std::uint32_t>(item.tag);
        if (item.tag < 0) {
            dcode = DCodeForShape(table, BlobShape(item), kGenClosestOrUnused,
                                  options.newDCodeStart, options.tolerance, mil, false);
            if (dcode == kNoDCode) {
                // Ends the run before the commit that follows the last pad.
                AbortOperation();
            }
        }
        OpenRegion({kNewUnselectedBank, layer, 0}, kFlash, dcode);
        AddFlashElement(item.box.Centre());
        DiscardCurrentRegionIfEmpty();
    });
}

int CountBlobs(const BLOB_TREE& tree, std::int32_t largest) {
    int n = 0;
    tree.ForEach([&](const BLOB_ITEM& item) { n += WithinLargest(item.box, largest) ? 1 : 0; });
    return n;
}

// Takes in selected and unselected elements alike; the result is the world cell of the tree.
lRECT LayerExtent(int layer) {
    lRECT box = GetLayerEntryExtent(BankLayerEntry(kUnselectedBank, layer), true, false, true);
    const lRECT selected =
        GetLayerEntryExtent(BankLayerEntry(kSelectedBank, layer), true, false, true);
    if (box.IsInverted()) {
        return selected;
    }
    box.Include(selected);
    return box;
}

int AutoblobWorker(const AUTOBLOB_OPTIONS& options) {
    const int source = static_cast<int>(options.soldermaskLayer);
    BLOB_TREE tree(LayerExtent(source));
    // Shared state of the walk: the filter refills it for each REGION, and the element actions
    // then read it through add.
    REGION_APERTURE aperture;
    const BOARD_DATABASE& board = Board();
    const auto add = [&](const lRECT& box, std::int32_t tag) {
        tree.Add(box, tag, aperture);
        return ACT_KEEP;
    };
    const ElementAction flash = [&] {
        const lPOINT p = static_cast<const FLASH_RECORD*>(board.currentDbp.element)->point;
        return add({p.x, p.y, p.x, p.y}, static_cast<std::int32_t>(board.currentDbp.region->dcode));
    };
    const ElementAction draw = [&] {
        const END_PTS s = static_cast<const STRAIGHT_RECORD*>(board.currentDbp.element)->segment;
        // Only horizontal or vertical round strokes fill an obround along their box; a diagonal
        // one is covered by its rectangle instead.
        const bool round = aperture.kind == kShapeRound || aperture.kind == kShapeTool;
        const bool straight = s.start.x == s.end.x || s.start.y == s.end.y;
        return add(lRECT::FromCorners(s), round && straight ? kObroundDrawBlob : kRectangleBlob);
    };
    const ElementAction arc = [&] {
        const lARC& a = static_cast<const ARC_RECORD*>(board.currentDbp.element)->arc;
        return add(a.BBox(), a.mask == kFullCircleMask ? kFullCircleBlob : kRectangleBlob);
    };
    ACTION_CONTEXT& action = Board().action;
    action.firstActiveLayer = action.lastActiveLayer = source;
    // The three kinds without an action add no box to the tree.
    const KIND_ACTION_TABLE table{flash, draw, arc, nullptr, nullptr, nullptr};
    const lRECT frame = BoardViewService().FrameRect();
    const AreaFilterScope area(&frame, kAreaWhole);
    if (!VisitActiveLayers(
            options.insideFrameOnly, table,
            [&aperture](REGION* region) { return SetRegionHalfExtent(*region, aperture); },
            nullptr)) {
        AbortOperation();
    }
    if (options.destinationLayer != 0) {
        EmitBlobPads(tree, options);
        CommitNewElementsRedraw(false, true, true);
    }
    return CountBlobs(tree, options.largestShape);
}

} // namespace

int AutoblobRun(const AUTOBLOB_OPTIONS& options) {
    FileService().RecordMacroStatementCode(kMacroAutoblob,
                                           {static_cast<std::int32_t>(options.destinationLayer),
                                            options.clearDestination, options.insideFrameOnly,
                                            options.tolerance, options.largestShape});
    int found = -1;
    EditCommandScope step;
    step.Run([&] {
        RunWithLongJumpGuard(
            [&](int) {
                // Cleared inside the step, so one undo brings back the old contents and removes
                // the new pads.
                if (options.clearDestination && options.destinationLayer != 0) {
                    ClearBoardLayerWithUndo(static_cast<int>(options.destinationLayer));
                }
                found = AutoblobWorker(options);
            },
            false, 0);
        // An error can be reported without ending the worker, which then has already set a count;
        // it must not reach the caller as success.
        if (LastErrorNumber() != kErrNone) {
            found = -1;
            return false;
        }
        InfoBox("%d found", found);
        return true;
    });
    return found;
}

} // namespace kv
