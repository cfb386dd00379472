/*
 * Measures, copies, adds, explodes and ungroups text blocks, each a REGION whose contents node
 * holds the text's parameters and a chain of child groups with the drawn elements. Parameters and
 * geometry travel apart: CopyTextParams fills only the former, and the children come from
 * BuildTextBlockGeometry, called here or by the caller. Measuring and outlining instead stroke the
 * text afresh through the shared ProgramTextEngine and leave the block's children alone. Code that
 * opens groups moves the board's current region and tally target, so ExplodeTextBlock puts both
 * back.
 */
#include "board/elements/text_block_edits.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/polygon/draw_outlines.hpp"

#include <utility>

namespace kv {

namespace {

// RecordUndoRegion's operation for an element that the step added.
constexpr int kUndoRecordAdded = 0;

// The ratio must come off first, since the font table is searched by the bare name: "ABC /2.5" is
// looked up as "ABC".
bool IsBarcodeText(const TEXT_BLOCK_NODE& text) {
    return IsBarcodeFont(FindTextFont(ParseFontSpec(text.fontName).name));
}

// Nested blocks are entered with the same target position, so every depth ends up in one flat
// sub-layer. OpenRegion moves the board's current group, which the caller has to restore.
void CopyChainAsPlainElements(const REGION* chain, const POSITION& to) {
    for (const REGION* child = chain; child != nullptr; child = child->next) {
        if (child->kind == kTextBlock) {
            if (child->contents) {
                CopyChainAsPlainElements(child->contents->chain, to);
            }
            continue;
        }
        // Only plain kinds up to kRegionKind that hold records are copied; an empty child would
        // otherwise open a target group for nothing.
        if (child->kind > kRegionKind || child->records == nullptr) {
            continue;
        }
        REGION* target = OpenRegion(to, child->kind, child->dcode);
        for (const ELEMENT_RECORD* r = child->records; r != nullptr; r = r->next) {
            if (ELEMENT_RECORD* copy = CopyElementRecord(child->kind, *r)) {
                AddRecordToRegion(target, copy);
            }
        }
    }
}

} // namespace

// The child chain is not touched, so the target's elements still show its old text until its
// geometry is built again.
void CopyTextParams(TEXT_BLOCK_NODE& to, const TEXT_BLOCK_NODE& from) {
    if (&to == &from) {
        return;
    }
    to.text = from.text;
    to.fontName = from.fontName;
    to.origin = from.origin;
    to.form = from.form;
    to.props = from.props;
}

lRECT TextBlockBox(const TEXT_BLOCK_NODE& text) {
    lRECT box = kEmptyRect;
    // A barcode has no strokes to measure, so its box comes from the form: height 1000 with aspect
    // 2.5 gives 2500 wide by 1000 high, with the origin at the lower corner values.
    if (IsBarcodeText(text)) {
        const double aspect = ParseFontSpec(text.fontName).aspect;
        const lPOINT at = text.origin;
        return {at.x, at.y, at.x + RoundToInt(text.form.height * aspect), at.y + text.form.height};
    }
    // The result is not needed: when the font or placement is refused no stroke arrives and the
    // box stays kEmptyRect.
    StrokeTextBlock(ProgramTextEngine(), text, [&box](const END_PTS& stroke) {
        box.IncludePoint(stroke.start.x, stroke.start.y);
        box.IncludePoint(stroke.end.x, stroke.end.y);
    });
    return box;
}

GroupListPtr TextStrokesToOutlines(const TEXT_BLOCK_NODE& text, std::uint32_t penWidth) {
    GroupListPtr list;
    StrokeTextBlock(ProgramTextEngine(), text, [&](const END_PTS& stroke) {
        GroupListPtr trace = TraceOutlineGroup(stroke, penWidth, kRoundEnds);
        if (!trace) {
            return;
        }
        // Each trace takes over the list so far and becomes its head, so strokes 1, 2, 3 end as 3,
        // 2, 1. The release must come before the move, or the earlier traces would be freed when
        // list is assigned.
        trace->tag = kNoNet;
        trace->next = list.release();
        list = std::move(trace);
    });
    return list;
}

bool AddTextBlockToLayers(const TEXT_BLOCK_NODE& text, bool grouped, std::int32_t dcodeNumber,
                          const SET_OF_SMALL_INTS& layers) {
    const int font = FindTextFont(ParseFontSpec(text.fontName).name);
    if (font < 0) {
        return false;
    }
    lRECT box = TextBlockBox(text);
    std::uint32_t dcode = 0;
    if (!IsBarcodeFont(font)) {
        DCODE_TABLE& table = *Board().dcodes;
        if (!table.FindOrAddDCode(dcode, dcodeNumber)) {
            return false;
        }
        const SHAPE_EXTENT extent = GetShapeExtent(table.Record(dcode).shape, true);
        // Strokes were measured along their centre line, so half the pen is added on each side: an
        // extent of 10 grows the box by 5 all round.
        box.InflateXY(extent.width / 2, extent.height / 2);
    }
    if (!layers.HasAny()) {
        ReportError(kErrLayerNotVisibleForInsert);
        return false;
    }
    // Carries a failure out of the loop, as the result of AllOf is not used.
    bool built = true;
    layers.AllOf([&](int layer) {
        // The box polygon is made only if the chooser asks for it, and a text that drew nothing
        // has an inverted box and gives null.
        const std::int32_t sublayer = ChooseSublayerForNewElement(false, layer, [&box] {
            return box.IsInverted() ? nullptr : new lPOLYGROUP(lPOLY(box));
        });
        REGION* block =
            NewTextBlock(*GetTargetSublayer(kNewUnselectedBank, layer, sublayer), dcode);
        CopyTextParams(static_cast<TEXT_BLOCK_NODE&>(*block->contents), text);
        if (!TextBlockService().BuildTextBlockGeometry(*block)) {
            // A failed build leaves this new block without children, so it is removed rather than
            // left as an empty group.
            DeleteRegion(block);
            built = false;
            return false;
        }
        if (!grouped) {
            // May delete the block when the text drew nothing, so block must not be used after
            // this.
            UngroupTextBlock(*block);
        }
        return true;
    });
    // Runs after a failure too, because blocks already added to earlier layers stay in the bank.
    RecountBankTopLayer(Board().banks[kNewUnselectedBank]);
    return built;
}

bool ExplodeTextBlock(const REGION& block) {
    if (block.kind != kTextBlock || !block.contents) {
        return false;
    }
    BOARD_DATABASE& board = Board();
    // Opening target groups redirects the current region and the element counts; both are set back
    // below so that the caller's own adding goes on where it was.
    REGION* const saved = board.currentDbp.region;
    const POSITION at = GetRegionPosition(&block);
    CopyChainAsPlainElements(block.contents->chain, {kNewSelectedBank, at.layer, at.sublayer});
    board.currentDbp.region = saved;
    SetTallyTarget(saved);
    RecountBankTopLayer(board.banks[kNewSelectedBank]);
    return true;
}

REGION* CopyTextBlockToSublayer(const TEXT_BLOCK_NODE& text, NODE& sublayer, std::uint32_t dcode) {
    REGION* block = NewTextBlock(sublayer, dcode);
    CopyTextParams(static_cast<TEXT_BLOCK_NODE&>(*block->contents), text);
    RecordUndoRegion(block, kUndoRecordAdded);
    return block;
}

// For children A, B, C and a block followed by N, the block becomes A and the chain reads block,
// B, C, N. Reusing the REGION keeps whatever links to it valid without a search for its
// predecessor. With no children the block itself is deleted, so callers must not touch it
// afterwards.
void UngroupTextBlock(REGION& block) {
    std::unique_ptr<NODE> contents = std::move(block.contents);
    REGION* first = contents->chain;
    // The children outlive the node, which is destroyed on return, so it must let go of them
    // first.
    contents->chain = nullptr;
    if (first == nullptr) {
        // Nothing to take over: the emptied block goes.
        DeleteRegion(&block);
        return;
    }
    REGION* last = first;
    for (REGION* child = first; child != nullptr; child = child->next) {
        child->owner = block.owner;
        last = child;
    }
    last->next = block.next;
    block.next = first == last ? last->next : first->next;
    // Records and contents move out of the first child before it is deleted, leaving the block as
    // their one holder.
    block.records = std::exchange(first->records, nullptr);
    block.contents = std::move(first->contents);
    if (block.contents) {
        block.contents->ownerRegion = &block;
    }
    block.box = first->box;
    block.kind = first->kind;
    block.dcode = first->dcode;
    block.flag = first->flag;
    // The current region may be the child about to be deleted; it is pointed at the REGION that
    // now holds those elements.
    if (Board().currentDbp.region == first) {
        Board().currentDbp.region = &block;
    }
    delete first;
}

} // namespace kv
