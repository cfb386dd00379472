/*
 * Checks that fonts are found by a case-blind prefix of their name and that barcode fonts fill the
 * end of the table.
 */
#include "board/store/board_services.hpp"
#include "board/tables/text_font_table.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(TextFontTable, FindsTheFirstFontTheNameBegins) {
    struct Case {
        const char* name;
        int font;
    };
    // The lowest index wins: "c" gives 7 although CODE39 at 15 also fits. An empty name is
    // refused.
    const Case cases[] = {
        {"rom", 0},
        {"Roman (Hershey)", 0},
        {"c", 7},
        {"CODE39", 15},
        {"upc-e (barcode)", 23},
        {"", -1},
        {"Roman (Hershey) bold", -1},
        {"Arial", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindTextFont(c.name), c.font) << c.name;
        EXPECT_EQ(IsTextFontName(c.name), c.font >= 0) << c.name;
        EXPECT_EQ(BoardSettingsService().IsTextFontName(c.name), c.font >= 0) << c.name;
    }
    EXPECT_EQ(TextFontTable().size(), 24U);
    EXPECT_EQ(TextFontTable()[7].file, "custom");
    EXPECT_EQ(TextFontTable()[9].kind, FONT_KIND::DotMatrix);
}

TEST(TextFontTable, BarcodeFontsAreTheLastTen) {
    // The pairs sit on both sides of the limits 14 and 23; 24 is one past the table's end.
    const std::pair<int, bool> cases[] = {{13, false}, {14, true}, {23, true}, {24, false}};
    for (const auto& [index, barcode] : cases) {
        EXPECT_EQ(IsBarcodeFont(index), barcode) << index;
    }
}

} // namespace

} // namespace kv
