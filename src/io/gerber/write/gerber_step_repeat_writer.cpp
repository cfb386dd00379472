/*
 * Writes the step-and-repeat blocks of a sub-layer, either as coded blocks that the reader repeats
 * or with the copies written out. The top-level walk finds the blocks and hands them down at depth
 * 0; blocks inside them come back through the same block writer at a greater depth. Expanded
 * copies work through repeatOffset_, which the coordinate writer adds to each point. Coded blocks
 * leave that offset alone and restate the polarity after their opening and closing statements.
 */
#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/text/text_channel.hpp"

#include <cmath>

namespace kv {

// Scale() leads to the file's integer coordinates, so dividing by the decimal places gives real
// units: an integer of 250000 with 5 decimals becomes 2.5.
double GERBER_WRITER::FileUnits(std::int32_t databaseLength) const {
    return databaseLength * numbers_.Scale() / std::pow(10.0, format_.decimalDigits);
}

void GERBER_WRITER::RestateBlockPolarity(int layer, const SUBLAYER& sublayer) {
    // 255 equals neither dark (0) nor clear (1), so the selection below cannot return early as
    // unchanged.
    polarity_ = 255;
    arcModeWritten_ = false;
    SelectSublayerPolarity(layer, sublayer, false);
}

void GERBER_WRITER::WriteStepAndRepeatBlocks(int layer, const SUBLAYER& sublayer,
                                             const REGION* chain) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->contents == nullptr) {
            continue;
        }
        if (r->kind == kStepRepeat) {
            WriteStepAndRepeatBlock(layer, sublayer, *r, 0);
        } else if (r->kind == kTextBlock) {
            WriteStepAndRepeatBlocks(layer, sublayer, r->contents->chain);
        }
    }
}

void GERBER_WRITER::WriteStepAndRepeatBlock(int layer, const SUBLAYER& sublayer,
                                            const REGION& block, int depth) {
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    const bool coded = format_.stepRepeatCodes && (depth == 0 || format_.nestedStepRepeat);
    if (!coded) {
        const lPOINT saved = repeatOffset_;
        const StepCopyOffsetScope scope;
        // A nested block starts from the offset of the copy that holds it, so offsets add up
        // through the levels.
        StepCopyOffset = repeatOffset_;
        VisitGridCopies(node, [&] {
            repeatOffset_ = StepCopyOffset;
            WriteBlockContents(layer, sublayer, node.chain, depth + 1);
            return true;
        });
        repeatOffset_ = saved;
        return;
    }
    const char* name = format_.nestedStepRepeat ? "SN" : "SR";
    out_.OutputNewLine();
    out_.OutputFormatLine("%%%sX%dY%dI%.10gJ%.10g*%%", name, node.xCount, node.yCount,
                          FileUnits(node.xStep), FileUnits(node.yStep));
    RestateBlockPolarity(layer, sublayer);
    WriteBlockContents(layer, sublayer, node.chain, depth + 1);
    // The reader ends a nested block at counts of 0; a bare %SN*% would open one.
    out_.OutputLine(format_.nestedStepRepeat ? "%SNX0Y0*%" : "%SR*%");
    RestateBlockPolarity(layer, sublayer);
}

void GERBER_WRITER::WriteBlockContents(int layer, const SUBLAYER& sublayer, const REGION* chain,
                                       int depth) {
    if (IsElementKindShown(kRegionKind)) {
        WriteSublayerPolygons(layer, sublayer, chain);
    }
    WriteBlockElements(layer, sublayer, chain, depth);
}

void GERBER_WRITER::WriteBlockElements(int layer, const SUBLAYER& sublayer, const REGION* chain,
                                       int depth) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat && r->contents != nullptr) {
            WriteStepAndRepeatBlock(layer, sublayer, *r, depth);
        } else if (r->kind == kTextBlock && r->contents != nullptr) {
            WriteBlockElements(layer, sublayer, r->contents->chain, depth);
        } else if (r->kind == kFlash || r->kind == kStraight || r->kind == kArc) {
            // Chain order is kept here, without the D-code sorting of WriteRegionChain.
            WriteElementRegion(*r);
        }
    }
}

} // namespace kv
