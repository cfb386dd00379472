/*
 * Builds step-and-repeat blocks from their descriptor, works out the area their copies cover, and
 * turns the descriptor into text and back. The text from FormatSRParams holds the counts and the
 * step but not the id, so a parsed descriptor has id 0.
 */
#include "board/edit/step_repeat_blocks.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

// Adds the reach of the other copies to the side it points to.
void ExtendSide(std::int32_t count, std::int32_t step, std::int32_t& low, std::int32_t& high) {
    // The copies lie on one side of the content, so one edge moves. Three copies with step -100
    // reach -200: a box from 0 to 50 becomes -200 to 50.
    const std::int64_t reach = (static_cast<std::int64_t>(count) - 1) * step;
    if (reach >= 0) {
        high = ClampToCoordinateRange(high + reach);
    } else {
        low = ClampToCoordinateRange(low + reach);
    }
}

std::string StepText(const SR_PARAMS& params) {
    return FormatPointInUnits(params.stepX, params.stepY, " ", true);
}

std::vector<std::string_view> SplitAtTabs(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = text.find('\t', start);
        // Without a further tab, substr runs to the end of the text. Empty fields are kept, so a
        // text with two tabs yields three fields even when nothing stands between them.
        fields.push_back(text.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// "x y unit": the unit is the word after the last blank.
bool ParseStepText(std::string_view text, std::int32_t& x, std::int32_t& y) {
    const std::size_t blank = text.find_last_of(' ');
    if (blank == std::string_view::npos) {
        return false;
    }
    const std::string numbers(text.substr(0, blank));
    const std::string_view unit = text.substr(blank + 1);
    double a = 0;
    double b = 0;
    if (unit.empty() || std::sscanf(numbers.c_str(), "%lf %lf", &a, &b) != 2) {
        return false;
    }
    // Each number is joined to the unit again, so "0.5 1.25 mm" is read as "0.5 mm" and "1.25 mm".
    x = ParseLengthWithUnits(FormatString("%.10g %s", a, std::string(unit)));
    y = ParseLengthWithUnits(FormatString("%.10g %s", b, std::string(unit)));
    return true;
}

} // namespace

SR_PARAMS ParamsOf(const SR_NODE& block) {
    return {block.xCount, block.yCount, block.xStep, block.yStep, block.blockId};
}

REGION* MakeStepRepeatRegion(NODE& node, const SR_PARAMS& params) {
    return MakeStepRepeatBlock(node, SR_PTR{params.nx, params.ny, params.stepX, params.stepY, {}},
                               params.id);
}

void ExtendBoxBySteps(const SR_PARAMS& params, lRECT& box) {
    ExtendSide(params.nx, params.stepX, box.minx, box.maxx);
    ExtendSide(params.ny, params.stepY, box.miny, box.maxy);
}

std::string FormatSRParams(const SR_PARAMS& params) {
    return FormatString("%d\t%d\t%s", params.nx, params.ny, StepText(params));
}

SR_PARAMS ParseSRParams(std::string_view text) {
    SR_PARAMS params;
    const std::vector<std::string_view> fields = SplitAtTabs(text);
    if (fields.size() != 3 || !ParseStepText(fields[2], params.stepX, params.stepY)) {
        // The mark for failure, set also when there are three fields but the step cannot be read.
        params.nx = -1;
        return params;
    }
    // atoi gives 0 for a field without digits, and the counts are passed on as read, without a
    // check of their range.
    params.nx = std::atoi(std::string(fields[0]).c_str());
    params.ny = std::atoi(std::string(fields[1]).c_str());
    return params;
}

std::string DescribeSteps(const SR_PARAMS& params) {
    return FormatString("%d X %d", params.nx, params.ny) + ", " + StepText(params);
}

std::string DescribeStepAndRepeat(const SR_PARAMS& params) {
    return FormatString("%s ID=%d", DescribeSteps(params), params.id);
}

} // namespace kv
