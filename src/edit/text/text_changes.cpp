/*
 * Changes selected text blocks by building a new block beside each old one and deleting the old
 * one, all inside one edit step. A command supplies a callback that answers what should replace a
 * block; RunTextReplacement runs it through ReplaceSelectedTextBlocks and commits the new elements
 * when the walk succeeds. SummariseSelectedText and ChangeSelectedText share the field mask: the
 * first clears the bits of fields that vary, the second applies the fields whose bits are set.
 * ReplaceSelectedTextWithStrokes has its own walk, which explodes the blocks instead.
 */
#include "edit/text/text_changes.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/store/board_database.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "board/walks/region_visitors.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/date_stamps.hpp"
#include "foundation/text/format.hpp"

#include <functional>

namespace kv {

namespace {

// The cast is unchecked: the caller must have made sure that the region is a text block and has
// contents.
const TEXT_BLOCK_NODE& TextOf(const REGION& block) {
    return static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
}

// Converts the region's table index to the number users see; an index outside the table gives 0.
std::int32_t DCodeNumberOf(const REGION& block) {
    return block.dcode < kMaxDCodes
               ? static_cast<std::int32_t>(BoardDCodes().Record(block.dcode).number)
               : 0;
}

// The summary mask bits of the fields in which the two texts differ.
std::uint8_t DifferingFields(const TEXT_BLOCK_NODE& a, std::int32_t aDCode,
                             const TEXT_BLOCK_NODE& b, std::int32_t bDCode) {
    // The font name string holds both name and aspect ratio. Splitting it lets each have its own
    // bit, so a new aspect alone does not count as a new font.
    const FONT_SPEC aFont = ParseFontSpec(a.fontName);
    const FONT_SPEC bFont = ParseFontSpec(b.fontName);
    std::uint8_t fields = 0;
    const auto differ = [&fields](bool different, TEXT_SUMMARY_MASK bit) {
        if (different) {
            fields |= bit;
        }
    };
    differ(a.text != b.text, kSameText);
    differ(aFont.name != bFont.name, kSameFont);
    differ(a.form.height != b.form.height, kSameHeight);
    differ(a.form.angle != b.form.angle, kSameAngle);
    differ(a.form.mirror != b.form.mirror, kSameMirror);
    differ(a.form.sizes != b.form.sizes, kSameSpacing);
    differ(aDCode != bDCode, kSameDCode);
    differ(aFont.aspect != bFont.aspect, kSameAspect);
    return fields;
}

// The old block's parameters with the summary's changed fields; width 0 and
// no properties.
TEXT_BLOCK_NODE ChangedParams(const TEXT_BLOCK_NODE& old, const TEXT_SUMMARY& summary,
                              std::uint8_t changed) {
    TEXT_BLOCK_NODE params;
    CopyTextParams(params, old);
    params.props.clear();
    params.form.width = 0;
    const TEXT_BLOCK_NODE& with = summary.text;
    const FONT_SPEC oldFont = ParseFontSpec(old.fontName);
    const FONT_SPEC newFont = ParseFontSpec(with.fontName);
    // Put together from two independent choices: with only kSameAspect changed, the old font's
    // name is joined to the new aspect.
    params.fontName =
        FormatFontSpec({(changed & kSameFont) != 0 ? newFont.name : oldFont.name,
                        (changed & kSameAspect) != 0 ? newFont.aspect : oldFont.aspect});
    if ((changed & kSameText) != 0) {
        params.text = with.text;
    }
    if ((changed & kSameHeight) != 0) {
        params.form.height = with.form.height;
    }
    if ((changed & kSameAngle) != 0) {
        params.form.angle = with.form.angle;
    }
    if ((changed & kSameMirror) != 0) {
        params.form.mirror = with.form.mirror;
    }
    if ((changed & kSameSpacing) != 0) {
        params.form.sizes = with.form.sizes;
    }
    return params;
}

// A text block in place of another: every selected block in a font of the
// table is offered to the callback, which answers the replacement's
// parameters and D-code index, or nothing to keep the block. The replacement
// goes to the work bank of selected elements and the old block is deleted
// with undo. One block that cannot be rebuilt (or a callback that throws)
// takes the whole walk back; the failed block is named.
struct REPLACEMENT {
    TEXT_BLOCK_NODE params;
    // A table index, not the D-code number that the summary carries.
    std::uint32_t dcode = 0;
    // True by default, so a callback that returns an untouched REPLACEMENT leaves the block alone.
    bool keep = true;
    // Takes precedence over keep, whatever the callback set there.
    bool failed = false;
};
using REPLACE_FN = std::function<REPLACEMENT(const REGION&)>;

bool ReplaceSelectedTextBlocks(const REPLACE_FN& replace, bool grouped, int& replaced) {
    std::string failedBlock;
    const bool walked = ForEachSelectedElement(
        [&](REGION& block) {
            // ACT_STOP ends the work on this block, not the walk, so after a failure every later
            // block is still offered and has to be turned away here. Blocks whose font is not in
            // the table are passed over as well.
            if (!failedBlock.empty() || block.kind != kTextBlock || !block.contents ||
                FindTextFont(ParseFontSpec(TextOf(block).fontName).name) < 0) {
                return ACT_STOP;
            }
            REPLACEMENT with = replace(block);
            // Taken from the old block so that the replacement lands in the same layer and
            // sublayer; only the bank is changed below.
            POSITION at = GetSublayerPosition(FindRegionSublayer(&block));
            REGION* fresh = nullptr;
            if (!with.failed && !with.keep) {
                at.bank = kNewSelectedBank;
                fresh =
                    NewTextBlock(*GetTargetSublayer(at.bank, at.layer, at.sublayer), with.dcode);
                CopyTextParams(static_cast<TEXT_BLOCK_NODE&>(*fresh->contents), with.params);
                if (!TextBlockService().BuildTextBlockGeometry(*fresh)) {
                    // The half-made block is removed at once, and the failure then takes the same
                    // path as one reported by the callback.
                    DeleteRegion(fresh);
                    with.failed = true;
                }
            }
            if (with.failed) {
                failedBlock = FormatString("The text block \"%s\" in layer %d cannot be "
                                           "rebuilt; no text block was changed",
                                           TextOf(block).text.c_str(), at.layer);
                return ACT_STOP;
            }
            if (with.keep) {
                return ACT_STOP;
            }
            if (!grouped) {
                UngroupTextBlock(*fresh);
            }
            // By now `at` names the work bank, so it is that bank's top layer which is raised, not
            // the old block's.
            RaiseBankTopLayer(at);
            ++replaced;
            return ACT_UNDO_DELETE;
        },
        {});
    // Shown once, after the walk has ended. When the walk itself failed, no block is named here.
    if (walked && !failedBlock.empty()) {
        ErrorBoxText(failedBlock);
    }
    return walked && failedBlock.empty();
}

// The command's frame: the step, the walk and the count of changed blocks.
int RunTextReplacement(const REPLACE_FN& replace, bool grouped) {
    const CBusyScope busy(1);
    EditCommandScope command;
    int replaced = 0;
    // Returning false from the step leads to -1, so a caller can tell failure from 0, which means
    // that no block needed a change.
    const bool done = command.Run([&] {
        if (!ReplaceSelectedTextBlocks(replace, grouped, replaced)) {
            return false;
        }
        CommitNewElements(true, false);
        ShowCountMessage(replaced, "text block", "changed", false);
        return true;
    });
    return done ? replaced : -1;
}

} // namespace

// Looks through every used layer of the selected bank, whether shown or not, and ends at the first
// match. SummariseSelectedText differs on both points: it visits shown layers and accepts text in
// any font.
bool SelectionHoldsTableFontText() {
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock && r->contents &&
                    FindTextFont(ParseFontSpec(TextOf(*r).fontName).name) >= 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

TEXT_SUMMARY SummariseSelectedText() {
    TEXT_SUMMARY summary;
    bool taken = false;
    ForEachShownSelectedLayerEntry([&](LAYER_ENTRY& entry) {
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind != kTextBlock || !r->contents) {
                    continue;
                }
                // The first block becomes the reference, with all bits set. Comparing the others
                // with it alone is enough, since blocks that all equal the first also equal each
                // other.
                if (!taken) {
                    CopyTextParams(summary.text, TextOf(*r));
                    summary.dcodeNumber = DCodeNumberOf(*r);
                    summary.mask = 0xFF;
                    taken = true;
                    continue;
                }
                // Bits are only ever cleared: if the second block differs in height (0x04), the
                // mask goes from 0xFF to 0xFB and that bit stays off.
                summary.mask &= static_cast<std::uint8_t>(~DifferingFields(
                    summary.text, summary.dcodeNumber, TextOf(*r), DCodeNumberOf(*r)));
            }
        }
    });
    return summary;
}

int ChangeSelectedText(const TEXT_SUMMARY& edited) {
    TEXT_SUMMARY summary;
    CopyTextParams(summary.text, edited.text);
    summary.dcodeNumber = edited.dcodeNumber;
    summary.grouped = edited.grouped;
    // An unknown name or "<Several>" leaves every block's font as it is.
    const bool knownFont = FindTextFont(ParseFontSpec(edited.text.fontName).name) >= 0;
    // A known font switches its bit on even where the edited mask lacks it: 0x05 becomes 0x07.
    // Blocks that already have the font are not touched by this, because the differing fields are
    // masked in below.
    summary.mask = static_cast<std::uint8_t>(knownFont ? edited.mask | kSameFont
                                                       : edited.mask & ~unsigned{kSameFont});
    // Recorded before the test for an empty text, so the macro gets the statement even when
    // nothing is changed.
    if ((summary.mask & kSameText) != 0) {
        FileService().RecordMacroStatementCode(kMacroSelectedText, {summary.text.text});
    }
    if (summary.text.text.empty()) {
        return 0;
    }
    // The callback holds the summary by reference, which is sound because the walk finishes before
    // this function returns.
    return RunTextReplacement(
        [&summary](const REGION& block) {
            REPLACEMENT with;
            // A field changes only if it is both requested and different: a mask of 0x06 against
            // differences of 0x44 leaves 0x04, the height.
            const std::uint8_t changed = static_cast<std::uint8_t>(
                summary.mask & DifferingFields(summary.text, summary.dcodeNumber, TextOf(block),
                                               DCodeNumberOf(block)));
            // With grouping off, a block without any change must still be rebuilt, because that is
            // how it becomes strokes.
            if (changed == 0 && summary.grouped) {
                return with;
            }
            with.keep = false;
            // The block's own D-code stands unless the number is among the changed fields.
            with.dcode = block.dcode;
            if ((changed & kSameDCode) != 0 &&
                !BoardDCodes().FindOrAddDCode(with.dcode, summary.dcodeNumber)) {
                with.failed = true;
                return with;
            }
            with.params = ChangedParams(TextOf(block), summary, changed);
            return with;
        },
        summary.grouped);
}

int ReplaceSelectedTextWithStrokes() {
    FileService().RecordMacroStatementCode(kMacroUngroupSelectedText, {});
    const CBusyScope busy(1);
    EditCommandScope command;
    int blocks = 0;
    int strokes = -1;
    const bool done = command.Run([&] {
        const bool walked = ForEachSelectedElement(
            [&blocks](REGION& region) {
                // A region that ExplodeTextBlock does not take stays as it is and is not counted;
                // the walk goes on to the next.
                if (!ExplodeTextBlock(region)) {
                    return ACT_STOP;
                }
                ++blocks;
                return ACT_UNDO_DELETE;
            },
            {});
        if (!walked) {
            return false;
        }
        // The commit supplies the stroke count for the status text, while the function itself
        // returns the number of blocks.
        strokes = CommitNewElements(true, false);
        SetStatusText(FormatString("%s with %d strokes",
                                   CountText(blocks, "text block", "replaced", false).c_str(),
                                   strokes));
        return true;
    });
    return done ? blocks : -1;
}

int ChangeDatePart(const std::string& format) {
    return RunTextReplacement(
        [&format](const REGION& block) {
            REPLACEMENT with;
            std::string stamped = StampDate(TextOf(block).text, format);
            // An empty result means there is nothing to put in, and the default answer keeps the
            // block.
            if (stamped.empty()) {
                return with;
            }
            with.keep = false;
            with.dcode = block.dcode;
            CopyTextParams(with.params, TextOf(block));
            with.params.text = std::move(stamped);
            return with;
        },
        true);
}

} // namespace kv
