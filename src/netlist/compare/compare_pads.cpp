/*
 * Collects the pads that take part in a net compare and finds the REF pads that meet a NUT pad.
 * VisitComparePads yields the flashes of a layer, MakeComparePad turns a flash into a pad with box
 * and outline, and REF_PAD_TREE files pads by box. FindRefMatches then queries the tree, either by
 * outline or by box centre. The flashes come from the current job, which must therefore be set
 * before the walk. Pads keep pointers to their region and flash, so these must outlive any use of
 * the element field.
 */
#include "netlist/compare/compare_pads.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/group_comparisons.hpp"

#include <cmath>

namespace kv {

namespace {

constexpr int kWarnUnmappedDCode = 37;
constexpr int kPlatedToolType = 1;

bool HasHole(const DC_SHAPE& shape) {
    return GetShapeHoleOrInner(shape) != 0;
}

// Thermals, targets, blanks, customs and blank letters never take part.
bool ApertureTakesPart(const DC_SHAPE& shape) {
    // These four shapes count only without a hole, while the second group is accepted without
    // looking for one. A tool is refused when its type is the plated one.
    switch (shape.kind) {
    case kShapeRound:
    case kShapeSquare:
    case kShapeDiamond:
    case kShapeOctagon:
        return !HasHole(shape);
    case kShapeTool:
        return GetShapeToolType(shape) != kPlatedToolType;
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
    case kShapePolygon:
    case kShapeCross:
    case kShapeRoundRect:
    case kShapeBullet:
        return true;
    default:
        return false;
    }
}

std::int64_t RoundedDistance(lPOINT a, lPOINT b) {
    // Converting to double before subtracting keeps far-apart coordinates from overflowing 32
    // bits.
    return std::llround(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

} // namespace

bool IsNetCompareLayerType(int type) {
    return type == 0 || type == 1 || type == 2 || type == 3 || type == 4 || type == 5 ||
           type == 6 || (type >= 13 && type <= 17) || (type >= 23 && type <= 27) ||
           (type >= 36 && type <= 134) || type == 135 || type == 137 || type == 138;
}

// The layer indexes the entries of both banks unchecked, so the caller must pass a valid one.
// Selected and unselected pads are both visited, so the selection does not change the result.
void VisitComparePads(int layer, bool quiet, const PadVisit& visit) {
    BOARD_DATABASE& board = CurrentJob().board;
    const ShapeCachePassScope cache;
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        VisitLayerEntryRegions(board.banks[bank].entries[static_cast<std::size_t>(layer)], false,
                               true, false, [&](REGION* region) {
                                   if (region->kind != kFlash) {
                                       return true;
                                   }
                                   const DIX_DESC& dcode = board.dcodes->Record(region->dcode);
                                   if (dcode.shape.kind == kShapeEmpty) {
                                       // The question is put per region, before its flashes are
                                       // read. Yes skips the region and goes on; No throws out of
                                       // the whole walk, after earlier pads may already have been
                                       // visited.
                                       if (!quiet && !AskWarning(kWarnUnmappedDCode, kAskYesDefault,
                                                                 static_cast<int>(dcode.number))) {
                                           throw USER_CANCEL_EXCEPTION();
                                       }
                                       return true;
                                   }
                                   if (!ApertureTakesPart(dcode.shape) ||
                                       !CanElementBePolygon(*region)) {
                                       return true;
                                   }
                                   for (ELEMENT_RECORD* record = region->records; record != nullptr;
                                        record = record->next) {
                                       // The cast relies on the kind check above: only flash
                                       // regions get this far.
                                       visit(region, *static_cast<FLASH_RECORD*>(record));
                                   }
                                   return true;
                               });
    }
}

NCMP_EL MakeComparePad(REGION* region, FLASH_RECORD& flash, int boardLayer, int layer) {
    NCMP_EL pad;
    pad.boardLayer = boardLayer;
    pad.layer = layer;
    // The net is copied, so a later change to the flash's net does not reach this pad.
    pad.net = flash.net;
    pad.element = {region, &flash};
    GroupListPtr outline = ElementToPolyGroups(pad.element);
    // Without an outline the box shrinks to the flash point, which still allows matching by
    // centre. The box has to be taken before the next statement moves the outline away.
    pad.box = outline ? PolyGroupListBBox(outline.get())
                      : lRECT{flash.point.x, flash.point.y, flash.point.x, flash.point.y};
    pad.outline = std::shared_ptr<const lPOLYGROUP>(std::move(outline));
    return pad;
}

REF_PAD_TREE::REF_PAD_TREE(const lRECT& box) {
    tree_.Reset(box, 0);
    tree_.depth = 7;
}

// With a frame of 0..1024 both ways, box (600,100)-(700,200) goes right of 512 (path 1), then
// lower left of (768,256) (path 4), and stops as x = 640 cuts it: level 2, path 4. A box that
// touches a centre line stops there as well.
std::uint64_t REF_PAD_TREE::CellOf(const lRECT& box) const {
    lRECT frame = tree_.treeBox;
    std::uint64_t path = 0;
    std::uint64_t level = 0;
    for (; level + 1 < static_cast<std::uint64_t>(tree_.depth); ++level) {
        const lPOINT c = frame.Centre();
        if (box.minx == c.x || box.maxx == c.x || box.miny == c.y || box.maxy == c.y ||
            (box.minx < c.x) != (box.maxx < c.x) || (box.miny < c.y) != (box.maxy < c.y)) {
            break;
        }
        const bool right = box.minx > c.x;
        const bool upper = box.miny > c.y;
        path = path << 2 | (right ? 1U : 0U) | (upper ? 2U : 0U);
        (right ? frame.minx : frame.maxx) = c.x;
        (upper ? frame.miny : frame.maxy) = c.y;
    }
    // The level is kept in the top byte because lower-left steps add only zero bits: without it
    // the root and its lower-left descendants would share a key. Six levels of two bits use just
    // 12 bits of path.
    return level << 56 | path;
}

void REF_PAD_TREE::Insert(NCMP_EL pad) {
    const lRECT box = pad.box;
    // Box and cell are taken first, since the pad is moved into the tree below.
    const std::uint64_t cell = CellOf(box);
    tree_.InsertBoxed({std::move(pad), cell}, box);
}

void REF_PAD_TREE::VisitNear(const NCMP_EL& pad, const lRECT& box,
                             const std::function<bool(const NCMP_EL&)>& fn) {
    VisitItemsInBox(tree_.root.get(), box, [&](BBNODE<STORED>& node) {
        // A pad on another board layer yields false, which lets the search go on without calling
        // fn.
        return BoardLayersMeet(node.item.pad.boardLayer, pad.boardLayer) && fn(node.item.pad);
    });
}

// The search is also limited to boxes meeting the pad's own, and board layers are not compared, so
// a caller that cares has to check them.
void REF_PAD_TREE::VisitSameCell(const NCMP_EL& pad,
                                 const std::function<bool(const NCMP_EL&)>& fn) {
    const std::uint64_t cell = CellOf(pad.box);
    VisitItemsInBox(tree_.root.get(), pad.box, [&](BBNODE<STORED>& node) {
        return node.item.cell == cell && fn(node.item.pad);
    });
}

std::vector<NCMP_EL> FindRefMatches(REF_PAD_TREE& tree, const NCMP_EL& pad, bool byCentre,
                                    std::int32_t tolerance, bool nearestOnly) {
    std::vector<NCMP_EL> matches;
    if (!byCentre) {
        tree.VisitNear(pad, pad.box, [&](const NCMP_EL& ref) {
            // A pad without an outline on either side never matches in this mode.
            if (pad.outline && ref.outline &&
                PolyGroupListsIntersect(pad.outline.get(), ref.outline.get())) {
                matches.push_back(ref);
            }
            return false;
        });
        return matches;
    }
    const lPOINT centre = pad.box.Centre();
    // A point is enough as search box, because a box with this centre contains it.
    tree.VisitNear(pad, {centre.x, centre.y, centre.x, centre.y}, [&](const NCMP_EL& ref) {
        if (ref.box.Centre() == centre) {
            matches.push_back(ref);
        }
        return false;
    });
    // Exact hits win: the tolerance is tried only when no centre coincides.
    if (!matches.empty() || tolerance == 0) {
        return matches;
    }
    const lRECT square{centre.x - tolerance, centre.y - tolerance, centre.x + tolerance,
                       centre.y + tolerance};
    std::int64_t nearest = -1;
    tree.VisitNear(pad, square, [&](const NCMP_EL& ref) {
        const lPOINT at = ref.box.Centre();
        // The tree finds boxes that touch the square, so a large pad can turn up with its centre
        // outside. The limit is per axis: with tolerance 10 an offset of (10,10) passes, though
        // its distance rounds to 14.
        if (at.x < square.minx || at.x > square.maxx || at.y < square.miny || at.y > square.maxy) {
            return false;
        }
        if (!nearestOnly) {
            matches.push_back(ref);
            return false;
        }
        const std::int64_t distance = RoundedDistance(at, centre);
        // On equal rounded distances the pad visited first stays.
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            matches.assign(1, ref);
        }
        return false;
    });
    return matches;
}

} // namespace kv
