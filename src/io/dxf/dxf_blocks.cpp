/*
 * Writes the blocks of a DXF drawing into the board as regions and text blocks. Write puts down a
 * block's own elements through WriteElements, then hands each insert to WriteInsert, which calls
 * Write again for the inserted block. The top of placements_ maps the current block, once its base
 * point is taken off, onto the board, so the stack must hold a starting placement before the first
 * Write. writing_ lists the blocks being written, to stop cycles and deep nesting, and written_
 * adds up elements and copies against a limit.
 */
#include "io/dxf/dxf_blocks.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/group_ids.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/placement/placement_transforms.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Round D-codes of draw widths are made from number 500 on, the polygon
// D-code of zero-width elements from 600 on.
constexpr std::int32_t kFirstWidthDCode = 500;
constexpr std::int32_t kFirstPolygonDCode = 600;

// Clamps before the cast because a large width times a large scale could leave the 32-bit range.
// The result is at least one kDxfWidthStep, so zero and negative widths still give a pen that
// draws.
std::int32_t ScaledWidth(std::int32_t width, double scale) {
    const double scaled = std::round(static_cast<double>(width) * scale);
    const auto rounded =
        RoundToStep(static_cast<std::int32_t>(std::clamp(scaled, 0.0, 2.0e9)), kDxfWidthStep);
    return std::max(rounded, kDxfWidthStep);
}

// One record through the placement into the current group.
void AddPlaced(const DXF_ELEMENT& e, const TWO_D_TRANSFORMATION& t) {
    switch (e.kind) {
    case kFlash:
        AddFlashElement(t.Apply(e.start));
        break;
    case kStraight: {
        // The segment is a copy: the same record is placed again for every further insert of its
        // block and must keep its drawing coordinates.
        END_PTS segment{e.start, e.end};
        t.ApplyRecord(segment);
        AddStraightElement(segment);
        break;
    }
    case kArc: {
        lARC arc = e.arc;
        TransformArcBy(t, arc);
        AddArcElement(arc);
        break;
    }
    default: {
        // A record without a group adds nothing here; the caller then discards the region if it
        // stayed empty.
        for (const lPOLYGROUP* g = e.group.get(); g != nullptr; g = g->next) {
            auto* copy = new lPOLYGROUP(*g);
            TransformPolyGroupBy(t, *copy);
            AddRegionElement(copy);
        }
        break;
    }
    }
}

// A step-and-repeat level of the elements written while it lives.
class STEP_REPEAT_LEVEL {
public:
    // Pairing the push with the destructor's pop keeps the level stack balanced when Write throws
    // halfway. Copying is barred because a second object would pop a second time.
    explicit STEP_REPEAT_LEVEL(const SR_PTR& level) { PushBlockLevel(level, NextGroupId()); }
    ~STEP_REPEAT_LEVEL() { PopBlockLevel(); }
    STEP_REPEAT_LEVEL(const STEP_REPEAT_LEVEL&) = delete;
    STEP_REPEAT_LEVEL& operator=(const STEP_REPEAT_LEVEL&) = delete;
};

// A text record as a text block of its own: the placement turns, mirrors
// and scales it.
void AddPlacedDxfText(const DXF_TEXT& text, const TWO_D_TRANSFORMATION& t, NODE& sublayer,
                      std::uint32_t dcode) {
    TWO_D_TRANSFORMATION::PARTS parts;
    t.Decompose(parts);
    REGION* block = NewTextBlock(sublayer, dcode);
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    node.text = text.text;
    node.fontName = std::string(TextFontTable().front().name);
    node.origin = t.Apply(text.anchor);
    node.form.height = RoundToInt(text.height * parts.scale);
    node.form.width = RoundToInt(text.width * parts.scale);
    node.form.angle = text.angle + parts.angle;
    // Two mirrors cancel out: mirrored text in a mirrored placement is stored as not mirrored.
    node.form.mirror = text.mirror != parts.mirror;
    // A text whose geometry can't be built is removed again, and the export of the others goes on.
    if (!TextBlockService().BuildTextBlockGeometry(*block)) {
        DeleteRegion(block);
    }
}

} // namespace

// Callers count before they write, so the limit stops the run ahead of the elements that would
// pass it.
void DXF_BLOCK_WRITER::CountWritten(std::int64_t n) {
    written_ += n;
    if (written_ > kMaxWrittenElements) {
        ThrowError("The DXF file's inserts would write more than %d elements",
                   static_cast<int>(kMaxWrittenElements));
    }
}

void DXF_BLOCK_WRITER::Write(const DXF_BLOCK& block, std::int32_t layer) {
    // Looks through the whole chain of open blocks, so a detour such as A inserting B inserting A
    // is caught too. The same block inserted twice side by side is fine, as it has been popped in
    // between.
    if (std::find(writing_.begin(), writing_.end(), &block) != writing_.end()) {
        ThrowError("Block \"%s\" inserts itself", block.name.c_str());
    }
    if (writing_.size() >= kMaxInsertDepth) {
        ThrowError("Inserts are nested too deeply");
    }
    writing_.push_back(&block);
    // The block's base point moves to the insertion point.
    const TWO_D_TRANSFORMATION placement =
        TWO_D_TRANSFORMATION::Translation(-block.base.x, -block.base.y).Then(placements_.back());
    WriteElements(block, layer, placement);
    for (const DXF_INSERT& insert : block.inserts) {
        WriteInsert(block, insert);
    }
    writing_.pop_back();
}

// Sorts pointers to the elements by layer, kind and width, then writes each run of equal ones into
// one region with one D-code. In an unnamed block forced is -1 and every element keeps its own
// layer.
void DXF_BLOCK_WRITER::WriteElements(const DXF_BLOCK& block, std::int32_t layer,
                                     const TWO_D_TRANSFORMATION& placement) {
    // A named block takes the layer of its insert, else of its BLOCK entity.
    const std::int32_t forced = block.name.empty() ? -1 : (layer >= 0 ? layer : block.layer);
    std::vector<const DXF_ELEMENT*> order;
    order.reserve(block.elements.size());
    for (const DXF_ELEMENT& e : block.elements) {
        order.push_back(&e);
    }
    // An empty named block still marks its insertion point.
    DXF_ELEMENT marker;
    if (!block.name.empty() && forced >= 0 && block.elements.empty() && block.inserts.empty()) {
        order.push_back(&marker);
    }
    const auto layerOf = [&](const DXF_ELEMENT* e) { return forced >= 0 ? forced : e->layer; };
    // Being stable, the sort leaves elements that match in all three keys in their drawing order.
    // Widths compare as unsigned, which puts negative ones last.
    std::stable_sort(order.begin(), order.end(), [&](const DXF_ELEMENT* a, const DXF_ELEMENT* b) {
        if (layerOf(a) != layerOf(b)) {
            return layerOf(a) < layerOf(b);
        }
        if (a->kind != b->kind) {
            return a->kind < b->kind;
        }
        return static_cast<std::uint32_t>(a->width) < static_cast<std::uint32_t>(b->width);
    });
    CountWritten(static_cast<std::int64_t>(order.size()));
    const double scale = placement.Scale();
    for (std::size_t i = 0; i < order.size();) {
        const DXF_ELEMENT& first = *order[i];
        std::size_t end = i + 1;
        // Sorted widths 0, 0, 10, 10, 10 on one layer and of one kind give the runs 0 to 1 and 2
        // to 4, hence two regions.
        while (end < order.size() && layerOf(order[end]) == layerOf(&first) &&
               order[end]->kind == first.kind && order[end]->width == first.width) {
            ++end;
        }
        std::uint32_t bank = kUnselectedBank;
        std::uint32_t dcode = 0;
        if (first.kind == kRegionKind) {
            dcode = 0;
        } else if (first.width != 0 || first.kind == kTextBlock) {
            // Text of zero width comes here as well and gets the smallest pen. The width follows
            // the placement's scale, so one block inserted at two scales may need two D-codes.
            const DC_SHAPE pen = MakeShape(kShapeRound, ScaledWidth(first.width, scale), 0);
            if (!FindOrCreateDCode(BoardDCodes(), dcode, pen, kGenEqualAnyFree, kFirstWidthDCode,
                                   false)) {
                ThrowUserCancel();
            }
        } else {
            // 0xFFFFFFFF marks the polygon D-code as not looked up yet; once found it serves all
            // later runs of this writer.
            if (polygonDCode_ == 0xFFFFFFFF) {
                polygonDCode_ = GetFilledPolygonDCode(BoardDCodes(), kFirstPolygonDCode);
                if (polygonDCode_ == kNoDCode) {
                    ThrowUserCancel();
                }
            }
            dcode = polygonDCode_;
            // Zero-width elements arrive selected, ready to be made polygons.
            bank = kSelectedBank;
        }
        const int boardLayer = target_.BoardLayerFor(layerOf(&first));
        if (first.kind == kTextBlock) {
            // Texts each become a region of their own, so this branch opens no shared region.
            NODE& sublayer = *GetTargetSublayer(bank, boardLayer, -1);
            for (std::size_t k = i; k < end; ++k) {
                AddPlacedDxfText(*order[k]->text, placement, sublayer, dcode);
            }
            i = end;
            continue;
        }
        OpenRegion({bank, boardLayer, -1}, first.kind, dcode);
        for (std::size_t k = i; k < end; ++k) {
            AddPlaced(*order[k], placement);
        }
        DiscardCurrentRegionIfEmpty();
        i = end;
    }
}

void DXF_BLOCK_WRITER::WriteInsert(const DXF_BLOCK& block, const DXF_INSERT& insert) {
    const DXF_BLOCK* inserted = target_.FindBlock(insert.name);
    if (inserted == nullptr) {
        // When the warning returns, just this insert is skipped and the block's remaining inserts
        // are still written.
        WarnOrCancel(72, kAskYesDefault, insert.name.c_str());
        return;
    }
    // Counts of zero or less mean a single copy.
    const int columns = std::max(insert.columns, 1);
    const int rows = std::max(insert.rows, 1);
    const lPOINT spacing = target_.ToDatabasePoint(insert.columnSpacing, insert.rowSpacing);
    const lPOINT at = target_.ToDatabasePoint(insert.x, insert.y);
    // A plain array of the drawing's own at the origin is kept as one copy in
    // a step-and-repeat block; any other is written as copies.
    const bool arrayed = columns > 1 || rows > 1;
    // One entry on the stack means no insert is open around this one; arrays inside inserted
    // blocks are written as copies.
    if (arrayed && placements_.size() == 1 && insert.scaleX == 1 && insert.scaleY == 1 &&
        insert.angle == 0 && insert.x == 0 && insert.y == 0) {
        const STEP_REPEAT_LEVEL level({columns, rows, spacing.x, spacing.y, {0, 0}});
        placements_.push_back(TWO_D_TRANSFORMATION::Translation(-block.base.x, -block.base.y)
                                  .Then(placements_.back()));
        Write(*inserted, insert.layer);
        placements_.pop_back();
        return;
    }
    // Charges the extra copies up front, 5 for a 3 by 2 array and 0 for a single insert, so a huge
    // array of an empty block can't loop unchecked. The product is taken in 64 bits, as 100000 by
    // 100000 would overflow 32.
    CountWritten(std::int64_t{columns} * rows - 1);
    double sx = insert.scaleX;
    double sy = insert.scaleY;
    TWO_D_TRANSFORMATION t;
    // The signs become mirrors first, leaving positive factors for the scaling: -2 turns into a
    // mirror followed by a factor of 2.
    if (sx < 0) {
        t = t.Then(TWO_D_TRANSFORMATION::Mirror(true));
        sx = -sx;
    }
    if (sy < 0) {
        t = t.Then(TWO_D_TRANSFORMATION::Mirror(false));
        sy = -sy;
    }
    // A factor of 0 counts as 1, so 0 and 3 scale by 1 and 3.
    if (!((sx == 0 || sx == 1) && (sy == 0 || sy == 1))) {
        t = t.Then(TWO_D_TRANSFORMATION::Scaling(sx == 0 ? 1 : sx, sy == 0 ? 1 : sy));
    }
    // Write doesn't push its own base shift, so the parent's base point is taken off here: an
    // insert at x 100 in a block with base x 30 lands at 70. The subtraction is widened to 64 bits
    // against overflow.
    t = t.Then(TWO_D_TRANSFORMATION::Rotation(insert.angle))
            .Then(TWO_D_TRANSFORMATION::Translation(
                static_cast<double>(std::int64_t{at.x} - block.base.x),
                static_cast<double>(std::int64_t{at.y} - block.base.y)));
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            // The grid offset is applied ahead of t, so the rows and columns turn with the
            // insert's angle.
            const TWO_D_TRANSFORMATION copy =
                TWO_D_TRANSFORMATION::Translation(static_cast<double>(spacing.x) * column,
                                                  static_cast<double>(spacing.y) * row)
                    .Then(t)
                    .Then(placements_.back());
            if (!copy.IsUsable()) {
                continue;
            }
            // Write reads its placement from the top of the stack, so the copy has to be pushed
            // before the call and popped before the next one.
            placements_.push_back(copy);
            Write(*inserted, insert.layer);
            placements_.pop_back();
        }
    }
}

} // namespace kv
