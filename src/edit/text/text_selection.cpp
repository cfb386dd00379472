/*
 * Finds text blocks among the unselected elements by walking each layer's sublayers and their
 * region chains. Selecting by expression first collects the matching regions and then selects them
 * in one call, so the walk is over before the selection changes. The second query stops at the
 * first text block and, unlike the selection, does not ask whether it is shown.
 */
#include "edit/text/text_selection.hpp"

#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/messages.hpp"

#include <regex>
#include <vector>

namespace kv {

namespace {

std::vector<REGION*> MatchingTextBlocks(const std::regex& expression) {
    std::vector<REGION*> matched;
    ELEMENT_BANK& bank = Board().banks[kUnselectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        for (SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                // The order matters: the kind makes the cast valid and the contents must exist
                // before they are dereferenced. The match covers the whole text, so "GND" does not
                // pick "GND1".
                if (r->kind == kTextBlock && r->contents && IsRegionShown(r) &&
                    std::regex_match(static_cast<const TEXT_BLOCK_NODE&>(*r->contents).text,
                                     expression)) {
                    matched.push_back(r);
                }
            }
        }
    }
    return matched;
}

} // namespace

bool UnselectedHoldsTextBlock() {
    const ELEMENT_BANK& bank = Board().banks[kUnselectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            if (AnyRegionInChain(s->chain, [](REGION* r) { return r->kind == kTextBlock; })) {
                return true;
            }
        }
    }
    return false;
}

int SelectTextByRegex(const std::string& expression) {
    std::vector<REGION*> matched;
    // Covers the matching as well as the compiling, since std::regex_match can throw regex_error
    // too. The return comes before any selection is made.
    try {
        matched = MatchingTextBlocks(std::regex(expression, std::regex::ECMAScript));
    } catch (const std::regex_error& e) {
        ErrorBoxText(e.what());
        return -1;
    }
    SelectUnselectedRegions(matched);
    return static_cast<int>(matched.size());
}

} // namespace kv
