/*
 * Checks the splitting, joining, counting and line reading of text, and the walk over linked
 * pairs. Most cases pin down what happens at the edges: empty items, trailing separators, open
 * quotes, limits and the end of input. The line readers take an open file and continue from its
 * current position, so the order of the calls within a test matters.
 */
#include "comma_locale.hpp"
#include "foundation/containers/pair_list.hpp"
#include "foundation/text/line_reading.hpp"
#include "foundation/text/tokens.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace kv {

using Tokens = std::vector<std::string>;

TEST(Tokens, SplitQuotedTokens) {
    // Quotes protect a separator only when they open the item directly; after a blank they are
    // ordinary characters. Text between a closing quote and the next separator ends the split, and
    // an item whose quote never closes is dropped.
    const struct {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {R"(a,"b,c",d)", {"a", "b,c", "d"}},
        {R"(a,"b,c" ,d)", {"a", "b,c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {R"(x,"open)", {"x"}},
        {R"( a , " q " )", {"a", "\" q \""}},
        {R"("last")", {"last"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitQuotedTokens(c.text, ','), c.tokens) << c.text;
    }
    EXPECT_EQ(SplitQuotedTokensAtLeast("a,b,c", 3, ','), (Tokens{"a", "b", "c"}));
    try {
        SplitQuotedTokensAtLeast("a,b", 3, ',');
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Expected at least 3 items");
    }
}

TEST(Tokens, SplitAndJoin) {
    // The old content shows that the list is replaced, not extended: it ends up with the
    // separators found, in order.
    std::vector<char> separators = {'x'};
    EXPECT_EQ(SplitAtAnyOf("x + y-z", "+-", separators), (Tokens{"x", "y", "z"}));
    EXPECT_EQ(separators, (std::vector<char>{'+', '-'}));
    EXPECT_EQ(SplitAtAnyOf("a*", "*", separators), (Tokens{"a"}));
    // A separator at the very end adds no empty item.
    EXPECT_EQ(SplitAtText("a::b::", "::"), (Tokens{"a", "b"}));
    EXPECT_EQ(SplitAtText("a::b", "::"), (Tokens{"a", "b"}));
    // An empty separator matches nowhere, so the text stays in one piece.
    EXPECT_EQ(SplitAtText("a::b", ""), (Tokens{"a::b"}));
    EXPECT_EQ(JoinWithSeparator(", ", {"a", "", "c"}), "a, , c");
    EXPECT_EQ(JoinWithSeparator(", ", {}), "");
    EXPECT_EQ(JoinStringList("/", {"usr", "lib"}), "usr/lib");
    EXPECT_EQ(TrimStdString("\t x y \r\n"), "x y");
    EXPECT_EQ(TrimStdString(" \v\f "), "");
    // The accented letter is two bytes in UTF-8, and each becomes its own question mark.
    EXPECT_EQ(ToAsciiText("caf\xC3\xA9"), "caf??");
    // The result is the position just past the match, which leaves 0 free to mean not found.
    EXPECT_EQ(FindEndOfText("G04 title*", "G04"), 3U);
    EXPECT_EQ(FindEndOfText("abc", "x"), 0U);
}

TEST(Tokens, CountsAndNumberTests) {
    EXPECT_EQ(CountLines("a\nb"), 2);
    // A final newline closes its line without starting another, yet an empty text counts as one
    // line.
    EXPECT_EQ(CountLines("a\n"), 1);
    EXPECT_EQ(CountLines("a\n\nb"), 3);
    EXPECT_EQ(CountLines(""), 1);

    // The length leaves out leading blanks and the sign, so " -12.5" gives 4. Anything after the
    // number makes the whole text fail with 0.
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {" -12.5", 4}, {"+.5", 2}, {"7", 1},   {"1.2.3", 0}, {"12 ", 0},
        {"-", 0},      {".", 0},   {"+-1", 0}, {"1e5", 0},   {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalNumberLength(c.text), c.length) << c.text;
        EXPECT_EQ(IsDecimalNumber(c.text), c.length != 0) << c.text;
    }
    EXPECT_TRUE(IsNumberStartChar('.'));
    EXPECT_FALSE(IsNumberStartChar('e'));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
}

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> FileOf(const std::string& content) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    std::fputs(content.c_str(), file.get());
    // Writing left the position at the end, so without this step the readers would find nothing.
    std::rewind(file.get());
    return file;
}

} // namespace

TEST(LineReading, SkipsBlankLines) {
    const auto file = FileOf("\n   \r\n x \r\n  y");
    EXPECT_EQ(ReadNonEmptyLine(file.get(), 80), "x");
    EXPECT_EQ(ReadNonEmptyLine(file.get(), 80), "  y");
    EXPECT_EQ(ReadNonEmptyLine(file.get(), 80), "");

    const auto textFile = FileOf("\n  \n x \n" + std::string(300, 'a') + "\n  y");
    EXPECT_EQ(ReadNonEmptyTextFileLine(textFile.get()), "x");
    // A line of 300 characters arrives as 298 and then 2, so the rest of a long line is returned
    // by the next call, not lost.
    EXPECT_EQ(ReadNonEmptyTextFileLine(textFile.get()), std::string(298, 'a'));
    EXPECT_EQ(ReadNonEmptyTextFileLine(textFile.get()), "aa");
    EXPECT_EQ(ReadNonEmptyTextFileLine(textFile.get()), "y");
    EXPECT_EQ(ReadNonEmptyTextFileLine(textFile.get()), "");

    const auto longLine = FileOf("abcdef\nz\n");
    EXPECT_EQ(ReadLineLimited(longLine.get(), 4), "abcd");
    EXPECT_EQ(ReadLineLimited(longLine.get(), 4), "ef");
    EXPECT_EQ(ReadLineLimited(longLine.get(), 4), "z");
    EXPECT_EQ(ReadLineLimited(longLine.get(), 4), "");

    // A limit of nothing reads nothing, and returns at once.
    const auto zero = FileOf("\n\nab\n");
    EXPECT_EQ(ReadNonEmptyLine(zero.get(), 0), "");
    EXPECT_EQ(ReadLineLimited(zero.get(), 0), "");
    // The position has not moved, so a zero limit consumed not even the blank lines.
    EXPECT_EQ(std::ftell(zero.get()), 0);

    std::istringstream stream("\n \t\n  first \nsecond");
    std::string line;
    EXPECT_TRUE(ReadNonEmptyStreamLine(stream, line));
    EXPECT_EQ(line, "first");
    EXPECT_TRUE(ReadNonEmptyStreamLine(stream, line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(ReadNonEmptyStreamLine(stream, line));
}

TEST(PairList, VisitsEveryNodeInOrder) {
    struct Node {
        int first;
        int second;
        const Node* next;
    };
    // Nodes are declared last to first because each one needs the address of its successor.
    const Node c{5, 6, nullptr};
    const Node b{3, 4, &c};
    const Node a{1, 2, &b};
    std::vector<int> seen;
    ForEachPairInList(&a, [&](int x, int y) {
        seen.push_back(x);
        seen.push_back(y);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The callback would empty seen if it ran, so the unchanged size proves that a null list makes
    // no calls.
    ForEachPairInList(static_cast<const Node*>(nullptr), [&](int, int) { seen.clear(); });
    EXPECT_EQ(seen.size(), 6U);
}

} // namespace kv
