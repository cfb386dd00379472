/*
 * Checks how a net compare error becomes what the user browses: the nets listed for each side, the
 * label above the causes, the title, and the point the view centres on. Errors, causes and
 * elements are built by hand, so no board or job is set up. The two helpers pack net numbers into
 * words and assemble an error from them, and the table test then expects plain numbers back.
 */
#include "board/store/net_names.hpp"
#include "netlist/compare/error_browsing.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

std::int32_t Word(std::int32_t id) {
    return WithNetNumber(0, id);
}

// The order of ids matters: the first is the net on one side and the rest belong to the other. A
// firstCause of 0 adds no cause; any other value becomes the first member of a single cause, and
// for a short its sign picks the label.
ERROR_DESC Error(NetCompareErrorKind kind, std::vector<std::int32_t> ids,
                 std::int32_t firstCause = 0) {
    ERROR_DESC error{kind, {}, {}};
    for (const std::int32_t id : ids) {
        error.nets.push_back(Word(id));
    }
    if (firstCause != 0) {
        error.causes.emplace_back(firstCause, -1, ELEMENT_REC{});
    }
    return error;
}

// Which net words each side lists, distinct and ascending, and what labels
// the causes.
TEST(ErrorBrowsingTest, EachKindListsItsNetsAndLabelsItsCauses) {
    using K = NetCompareErrorKind;
    struct Case {
        ERROR_DESC error;
        std::vector<std::int32_t> ref;
        std::vector<std::int32_t> nut;
        std::string label;
    };
    // The error kind decides which side the first id goes to: the short {7, 9, 4, 9} gives NUT {7}
    // and REF {4, 9}, while the open {3, 8, 1, 8} gives REF {3} and NUT {1, 8}.
    const Case cases[] = {
        {Error(K::kShort, {7, 9, 4, 9}, 4), {4, 9}, {7}, "Shorting elements:"},
        {Error(K::kShort, {7, 9, 4}, -1), {4, 9}, {7}, "Shorted holes:"},
        {Error(K::kShort, {7, 9, 4}), {4, 9}, {7}, ""},
        {Error(K::kUnmapped, {5}), {}, {5}, ""},
        {Error(K::kNoConnectShort, {5, 6}, 5), {6}, {5}, ""},
        {Error(K::kOpen, {3, 8, 1, 8}, 3), {3}, {1, 8}, ""},
        {Error(K::kNoConnectOpen, {3, -3, -3}, 3), {3}, {-3}, "Open N/C points:"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(NetCompareErrorKindName(test.error.kind));
        const ERROR_NETS nets = ErrorNets(test.error);
        EXPECT_EQ(nets.ref, test.ref);
        EXPECT_EQ(nets.nut, test.nut);
        EXPECT_EQ(CauseListLabel(test.error), test.label);
    }
}

TEST(ErrorBrowsingTest, TheTitleCountsTheErrorsAndNamesTheOneShown) {
    NETCMP_ERRORS errors;
    errors.errors.push_back(Error(NetCompareErrorKind::kOpen, {1, 2}));
    // The index passed in is zero-based but the title counts from one.
    EXPECT_EQ(ErrorBrowserTitle(errors, 0), "NetCompare: one error. #1: Open");
    errors.errors.push_back(Error(NetCompareErrorKind::kNoConnectShort, {1, 2}));
    EXPECT_EQ(ErrorBrowserTitle(errors, 1), "NetCompare: 2 errors. #2: N/C short");
}

// A draw's cause centres on its middle, anything else on its point.
TEST(ErrorBrowsingTest, TheViewCentresOnADrawsMiddle) {
    ELEMENT_REC draw;
    draw.kind = kStraight;
    // The x span of 4,000,000,000 does not fit a signed 32-bit integer, so a midpoint taken from a
    // 32-bit difference would overflow.
    draw.segment = {{-2'000'000'000, 10}, {2'000'000'000, 30}};
    EXPECT_EQ(CausePosition(ERROR_CAUSE(1, 2, draw)), (lPOINT{0, 20}));
    ELEMENT_REC pad;
    pad.kind = kFlash;
    pad.point = {5, 6};
    EXPECT_EQ(CausePosition(ERROR_CAUSE(-1, -1, pad)), (lPOINT{5, 6}));
}

} // namespace
} // namespace kv
