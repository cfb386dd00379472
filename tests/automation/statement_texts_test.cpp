/*
 * Checks how line breaks, tabs and quotes in a text are turned into one-line Basic string
 * expressions, and how numeric codes are turned into names and words.
 */
#include "automation/basic_strings.hpp"
#include "automation/statement_texts.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace kv {

namespace {

// The literal spells each control character as its own Chr(n), while the expression folds a run of
// carriage returns and line feeds into one vbCrLf, so the three breaks after A in the sixth case
// shrink to one. A leading break makes the expression open with an empty string. Quotes are
// doubled in both, which keeps embedded code inside the string.
TEST(BasicStringsTest, TextsBecomeOneLineExpressions) {
    const struct {
        std::string_view text;
        std::string_view literal;
        std::string_view expression;
    } cases[] = {
        {"AB", R"("AB")", R"("AB")"},
        {"", R"("")", R"("")"},
        {"A\r\nB", R"("A" & Chr(13) & Chr(10) & "B")", R"("A" & vbCrLf & "B")"},
        {"A\r\n", R"("A" & Chr(13) & Chr(10))", R"("A" & vbCrLf)"},
        {"A\n", R"("A" & Chr(10))", R"("A" & vbCrLf)"},
        {"A\n\n\rB\nC", R"("A" & Chr(10) & Chr(10) & Chr(13) & "B" & Chr(10) & "C")",
         R"("A" & vbCrLf & "B" & vbCrLf & "C")"},
        {"say \"hi\"", R"("say ""hi""")", R"("say ""hi""")"},
        {"x\" : CAM.NewJob : y = \"", R"("x"" : CAM.NewJob : y = """)",
         R"("x"" : CAM.NewJob : y = """)"},
        {"a\tb", R"("a" & Chr(9) & "b")", R"("a" & Chr(9) & "b")"},
        {"\rB", R"(Chr(13) & "B")", R"("" & vbCrLf & "B")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BasicStringLiteral(c.text), c.literal) << c.text;
        EXPECT_EQ(BasicStringExpression(c.text), c.expression) << c.text;
    }
}

// Codes without a name, negative ones included, give a question mark instead of failing. The
// select mode goes by sign: -5 is Remove, 0 is New, 2 is Add.
TEST(StatementTextsTest, NamesOfKindsModesAndLayers) {
    EXPECT_EQ(ImportTypeName(0), "Gerber");
    EXPECT_EQ(ImportTypeName(14), "IPC-2581");
    EXPECT_EQ(ImportTypeName(6), "?");
    EXPECT_EQ(ExportTypeName(3), "MDA");
    EXPECT_EQ(ExportTypeName(8), "?");
    EXPECT_EQ(ExportTypeName(-1), "?");
    EXPECT_EQ(SelectModeWord(-5), "Remove");
    EXPECT_EQ(SelectModeWord(0), "New");
    EXPECT_EQ(SelectModeWord(2), "Add");
    EXPECT_EQ(IndexedName("LayerName", 3), "LayerName(3)");
    EXPECT_EQ(ToolsDestinationLayerText(0), "Same");
    EXPECT_EQ(ToolsDestinationLayerText(12), "12");
}

} // namespace

} // namespace kv
