/*
 * Replaces a selected pad pattern and its repeats by components that share one new package.
 * ConvertSimilarToComponents first lets FindMatches delete the pads while it notes where each
 * match lay, then has the hook make the package, and last adds one component record per noted
 * match. Numbers come from the counters of RefDesCounters, which outlive the call and are first
 * raised to what HighestDesignatorNumber finds on the board.
 */
#include "edit/pads/similar_components.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "edit/pads/pad_patterns.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

namespace {

// Component regions carry no D-code.
constexpr std::uint32_t kNoComponentDCode = 10000;

// Position and rotation of a component to be made, kept until the search is over because the
// package does not exist before then.
struct PLACED_MATCH {
    lPOINT centre;
    double rotation;
};

// Strings of different length compare unequal. The characters are taken as unsigned because
// toupper is undefined for negative values.
bool SameLetters(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

} // namespace

// The map is handed out by reference, so callers advance the counters in place. Its keys are case
// sensitive, although the search of the board ignores case.
std::map<std::string, int>& RefDesCounters() {
    static std::map<std::string, int> counters;
    return counters;
}

int HighestDesignatorNumber(const std::string& prefix) {
    int highest = 0;
    ForEachRegionInAllLayers([&](REGION* region) {
        if (region->kind != kComponent) {
            return;
        }
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            const auto& info = static_cast<const COMPONENT_RECORD*>(r)->component;
            // The designator must be longer than the prefix, so at least one character follows it.
            // Otherwise the digit test would pass on an empty string and stoi would throw.
            if (!info || info->refDesignator.size() <= prefix.size() ||
                !SameLetters(info->refDesignator.substr(0, prefix.size()), prefix)) {
                continue;
            }
            const std::string digits = info->refDesignator.substr(prefix.size());
            // Nine digits are at most 999999999, which fits an int, so stoi cannot overflow. For
            // the prefix R, "r12" counts as 12, while "R12A" is passed over.
            if (digits.size() > 9 ||
                !std::all_of(digits.begin(), digits.end(),
                             [](unsigned char c) { return std::isdigit(c) != 0; })) {
                continue;
            }
            highest = std::max(highest, std::stoi(digits));
        }
    });
    return highest;
}

int ConvertSimilarToComponents(const COMPONENT_CONVERSION_HOOKS& hooks, int units,
                               const std::string& prefix) {
    LANDING_PATTERN model(kPatternGeneral);
    std::vector<PLACED_MATCH> matches;
    EditCommandScope command;
    const bool done = command.Run([&] {
        const MODEL_PLACE place = CollectModelPads(model);
        // The package's origin, the middle of the centres' box, from the
        // reference pad (which normalising put at the origin).
        const lPOINT offset = model.CentreBox().Centre();
        // A copy, because the search below still needs the model in its unturned position.
        std::list<LANDING> packageLandings = model.landings;
        double extraRotation = 0;
        if (!model.RowsAlongX()) {
            // Packages lie along x: the model is packaged a quarter turn on.
            extraRotation = -90;
            for (LANDING& landing : packageLandings) {
                // This quarter turn and the extra rotation of -90 cancel out, so the placed
                // component covers the original pads. The landings are sorted again afterwards
                // because the pin numbers follow their order.
                landing.Rotate(90);
            }
            SortLandings(packageLandings);
        }
        FindMatches(
            model, place.layer,
            [&](lPOINT p, double angle) {
                // The origin's offset is measured on the unturned model, so it has to turn with
                // the match, as the match point does, before the two are added.
                lPOINT centre = offset;
                centre.RotateDegrees(angle);
                p.RotateDegrees(angle);
                // For a model along y, a match at 90 degrees gets rotation 0 and one at 0 degrees
                // gets -90, since fmod keeps the sign.
                matches.push_back({p + centre, std::fmod(angle + extraRotation, 360.0)});
            },
            kMatchDelete);
        // Without a match no package is made and no number used; the command still succeeds and
        // the result is 0, not -1.
        if (matches.empty()) {
            return true;
        }
        const std::uint32_t package = hooks.addPackageFromLandings(units, packageLandings);
        int& counter = RefDesCounters()[prefix];
        // Taking the larger value avoids both numbers given earlier in this run and those already
        // on the board. With a counter of 5 and R8 on the board, the next component is R9.
        counter = std::max(counter, HighestDesignatorNumber(prefix));
        // Work bank 3: the commit makes the new components selected.
        OpenRegion({kNewSelectedBank, place.layer, 0}, kComponent, kNoComponentDCode);
        for (const PLACED_MATCH& match : matches) {
            auto* record = new COMPONENT_RECORD;
            record->component = std::make_shared<QXT::ComponentInfo>(
                package, FormatString("%s%d", prefix, ++counter), match.centre, match.rotation);
            AddRecordToCurrentRegion(record);
        }
        CommitNewElements(true, false);
        return true;
    });
    if (!done) {
        return -1;
    }
    const int n = static_cast<int>(matches.size());
    ShowCountMessage(n, "component", "converted", false);
    return n;
}

} // namespace kv
