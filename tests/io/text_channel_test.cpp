/*
 * Checks how TEXT_CHANNEL reads and writes ASCII, EBCDIC and EIA text, using short byte strings
 * whose result is known. Reading tests put bytes in a scratch file or hand them to OpenBytes, then
 * take characters into a BLOCK_BUFFER until a '*' or a negative value ends the block. The channel
 * keeps the position and the block count; the block keeps the text gathered so far, which the
 * caller clears between blocks. Writing tests send text through a channel and compare the bytes of
 * the file.
 */
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/text/text_channel.hpp"
#include "scratch_fixture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

// Runs each test at message level 1. savedLevel_ is initialised before the constructor body, so it
// holds the earlier level, which the destructor puts back even if a test has changed it again.
class TextChannelTest : public ScratchTest {
protected:
    TextChannelTest() { SetMessageLevel(1); }
    ~TextChannelTest() override { SetMessageLevel(savedLevel_); }

    // Each block's significant characters, read to the end of the file.
    std::vector<std::string> ReadBlocks(const std::string& bytes, CharacterCoding coding,
                                        bool newLineEnds) {
        // A negative character ends a block as '*' does, so text without a closing '*' is still
        // returned. CountBlock leaves block.text alone, so the loop must clear it or the next
        // block would be glued on. Empty blocks are dropped: after "M02*" the end of the file adds
        // no entry.
        TEXT_CHANNEL channel;
        EXPECT_TRUE(channel.Open(Write("in.txt", bytes), "rb", coding, newLineEnds));
        std::vector<std::string> blocks;
        BLOCK_BUFFER block;
        for (;;) {
            const int c = channel.ReadBlockChar(block);
            if (c == '*' || c < 0) {
                EXPECT_TRUE(channel.CountBlock(block));
                if (!block.text.empty()) {
                    blocks.push_back(block.text);
                }
                block.text.clear();
            }
            if (c < 0) {
                return blocks;
            }
        }
    }

    // The channel is closed, and the close checked, before the file is read, so the returned bytes
    // are those of the finished file.
    std::string Written(CharacterCoding coding, const std::function<void(TEXT_CHANNEL&)>& write) {
        const std::string path = root + "/out.txt";
        TEXT_CHANNEL channel;
        EXPECT_TRUE(channel.Open(path, "wb", coding, false));
        write(channel);
        EXPECT_TRUE(channel.Close());
        return Read(path);
    }

private:
    signed char savedLevel_ = MessageLevel();
};

using BlockTexts = std::vector<std::string>;

TEST_F(TextChannelTest, BlocksOfSignificantCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        CharacterCoding coding;
        bool newLineEnds;
        BlockTexts want;
    };
    // In the percent case the last '%' has no '*' behind it, so the end of the file closes that
    // block. In the EIA row each 0x80 closes a block and the tab between X and + is skipped; 0x11
    // and 0x37 are 0x01 and 0x27 with the bit 0x10 added, and read as 1 and X.
    const Case cases[] = {
        {"lower case and blanks",
         "g01 x100 y-20 d01*\r\nm02*",
         kCodingAscii,
         false,
         {"G01X100Y-20D01", "M02"}},
        {"new lines end blocks",
         "X1Y2D01\r\nX3Y4D01\r\n",
         kCodingAscii,
         true,
         {"X1Y2D01", "X3Y4D01"}},
        {"new lines skipped", "X1Y2\r\nD01*", kCodingAscii, false, {"X1Y2D01"}},
        {"0xE9 is a blank", "X1\xE9Y2*", kCodingAscii, false, {"X1Y2"}},
        {"dollar, quote and percent",
         "%AMX*$1=\"A\"*%",
         kCodingAscii,
         false,
         {"%AMX", "$1=\"A\"", "%"}},
        {"controls and braces skipped", "X\x01{1}~|*", kCodingAscii, false, {"X1"}},
        {"EBCDIC", "\xC7\xF0\xF1\x40\x88\xF1\x5C", kCodingEbcdic, false, {"G01H1"}},
        // EIA: G 67, 0 20, 1 01 with its parity bit, end of block 80, X 27, tab 2E.
        {"EIA",
         std::string("\x67\x20\x11\x80\x37\x2E\x60\x05\x80", 9),
         kCodingEia,
         false,
         {"G01", "X+5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBlocks(c.bytes, c.coding, c.newLineEnds), c.want);
    }
}

TEST_F(TextChannelTest, RawTextKeepsHighBytesAndCountsTheBlock) {
    TEXT_CHANNEL channel;
    ASSERT_TRUE(channel.Open(Write("in.txt", "%TO.N,Gr\xC3\xA9\xE9 1\x01*%X1*"), "rb", kCodingAscii,
                             false));
    BLOCK_BUFFER block;
    ASSERT_EQ(channel.ReadBlockChar(block), '%');
    for (const char expected : std::string("TO.N,GR")) {
        ASSERT_EQ(channel.ReadBlockChar(block), expected);
    }
    // One character can be given back, so the second call changes nothing: "%TO.N,GR" becomes
    // "%TO.N,G", not "%TO.N,".
    channel.UngetChar(block);
    channel.UngetChar(block);
    EXPECT_EQ(block.text, "%TO.N,G");
    // The raw read starts with the character given back and takes it as the file has it, hence a
    // small r after the earlier R. High bytes and the blank stay, while the control 0x01 is
    // dropped.
    EXPECT_EQ(channel.ReadBlockText(block, false), "r\xC3\xA9\xE9 1");
    EXPECT_EQ(channel.BlockCount(), 1);
    EXPECT_EQ(block.current, '*');

    channel.SkipToPercent(block);
    block.text.clear();
    EXPECT_EQ(channel.ReadBlockChar(block), 'X');
    // The rest of the block is given up: the message shows '?' in its place, and the next read is
    // already at the end of the file.
    channel.MarkUnknownBlock(block);
    EXPECT_EQ(TEXT_CHANNEL::BlockTextForMessage(block, true), "X?*");
    EXPECT_TRUE(channel.CountBlock(block));
    EXPECT_EQ(channel.ReadBlockChar(block), -1);
    // Both CountBlock calls together raise the count by one, from 1 to 2, so the end of the file
    // after a closed block is not a further block.
    EXPECT_TRUE(channel.CountBlock(block));
    EXPECT_EQ(channel.BlockCount(), 2);
}

TEST_F(TextChannelTest, DigitRunsAndGivenBackCharactersReadAsSingleOnes) {
    TEXT_CHANNEL channel;
    ASSERT_TRUE(channel.Open(Write("in.txt", "X12\r\n345Y6*\nd1*"), "rb", kCodingAscii, false));
    BLOCK_BUFFER block;
    ASSERT_EQ(channel.ReadBlockChar(block), 'X');
    // The carriage return after 12 stops the run, so the second call gives nothing until
    // ReadBlockChar has passed the line end and returned 3. The limit counts digits: of the
    // remaining 45, a limit of 1 takes the 4.
    EXPECT_EQ(channel.TakeDigits(block, 10), "12");
    EXPECT_EQ(channel.TakeDigits(block, 10), "");
    EXPECT_EQ(channel.ReadBlockChar(block), '3');
    EXPECT_EQ(channel.TakeDigits(block, 1), "4");
    EXPECT_EQ(channel.TakeDigits(block, 0), "");
    EXPECT_EQ(channel.TakeDigits(block, 5), "5");
    EXPECT_EQ(channel.ReadBlockChar(block), 'Y');
    channel.UngetChar(block);
    channel.UngetChar(block);
    EXPECT_EQ(block.text, "X12345");
    EXPECT_EQ(channel.ReadBlockChar(block), 'Y');
    EXPECT_EQ(channel.TakeDigits(block, 5), "6");
    EXPECT_EQ(channel.ReadBlockChar(block), '*');
    channel.UngetChar(block);
    EXPECT_EQ(channel.TakeDigits(block, 5), "");
    EXPECT_EQ(channel.ReadBlockChar(block), '*');
    EXPECT_TRUE(channel.CountBlock(block));
    EXPECT_EQ(block.text, "X12345Y6");
    block.text.clear();
    EXPECT_EQ(channel.ReadBlockChar(block), 'D');
    channel.UngetChar(block);
    EXPECT_EQ(channel.ReadBlockChar(block), 'D');
    EXPECT_EQ(channel.TakeDigits(block, 5), "1");
    EXPECT_EQ(block.text, "D1");
    EXPECT_EQ(channel.ReadBlockChar(block), '*');
    EXPECT_EQ(channel.ReadBlockChar(block), -1);
    channel.UngetChar(block);
    EXPECT_EQ(channel.ReadBlockChar(block), -1);
}

// A peeked character is the one the next read takes; where the read would
// skip, translate or ask first, there is none.
TEST_F(TextChannelTest, PeekShowsOnlyCharactersTheReadTakesAsTheyAre) {
    struct PEEK_CASE {
        const char* bytes;
        CharacterCoding coding;
        bool newLineEnds;
        int peeked;
    };
    const PEEK_CASE cases[] = {
        {"Y1*", kCodingAscii, false, 'Y'}, {"*", kCodingAscii, false, '*'},
        {"*", kCodingAscii, true, -1},     {"\nY", kCodingAscii, false, -1},
        {" Y", kCodingAscii, false, -1},   {"y", kCodingAscii, false, -1},
        {"", kCodingAscii, false, -1},     {"\xE8", kCodingEbcdic, false, -1},
    };
    for (const PEEK_CASE& c : cases) {
        SCOPED_TRACE(c.bytes);
        TEXT_CHANNEL channel;
        channel.OpenBytes(c.bytes, c.coding, c.newLineEnds);
        BLOCK_BUFFER block;
        EXPECT_EQ(channel.PeekPlainChar(), c.peeked);
        // Peeking must not consume, so the read returns the very character peeked at. A -1 says
        // nothing about what the read would give, so those rows stop here.
        if (c.peeked >= 0) {
            EXPECT_EQ(channel.ReadBlockChar(block), c.peeked);
        }
    }
    TEXT_CHANNEL channel;
    channel.OpenBytes("xY", kCodingAscii, false);
    BLOCK_BUFFER block;
    EXPECT_EQ(channel.ReadBlockChar(block), 'X');
    channel.UngetChar(block);
    EXPECT_EQ(channel.PeekPlainChar(), -1);
    EXPECT_EQ(channel.ReadBlockChar(block), 'X');
    EXPECT_EQ(channel.PeekPlainChar(), 'Y');
}

// A number or code is taken whole only where it is written plainly and its
// end is in sight; otherwise nothing is read and the block stays as it was.
TEST_F(TextChannelTest, PlainNumbersAndCodesAreTakenWholeOrNotAtAll) {
    struct TAKE_CASE {
        const char* bytes;
        bool newLineEnds;
        int max;
        const char* number;
        const char* code;
    };
    // With max 3, "1234*" gives no number, since a number is never cut, but gives the code 123.
    // "12.5Y" likewise gives no number but the code 12. A sign may start a number, not a code.
    // "12" at the end of the bytes gives neither, because nothing shows that it ends there.
    const TAKE_CASE cases[] = {
        {"-123Y", false, 6, "-123", ""},  {"+123*", false, 6, "+123", ""},
        {"123*", false, 3, "123", "123"}, {"1234*", false, 3, "", "123"},
        {"12.5Y", false, 6, "", "12"},    {"12\n3*", false, 6, "", ""},
        {"12y", false, 6, "", ""},        {"12", false, 6, "", ""},
        {"-Y", false, 6, "", ""},         {"12*", true, 6, "", ""},
        {"01D", false, -1, "", "01"},     {"\n1*", false, 6, "", ""},
    };
    for (const TAKE_CASE& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (const bool code : {false, true}) {
            TEXT_CHANNEL channel;
            channel.OpenBytes(c.bytes, kCodingAscii, c.newLineEnds);
            BLOCK_BUFFER block;
            // Text already in the block shows that taken characters are appended. After a refusal
            // want is empty, so the text must still be X and the position 0.
            block.text = "X";
            const std::string_view want = code ? c.code : c.number;
            EXPECT_EQ(code ? channel.TakePlainCode(block, c.max)
                           : channel.TakePlainNumber(block, c.max),
                      want);
            EXPECT_EQ(block.text, "X" + std::string(want));
            EXPECT_EQ(channel.Position(), static_cast<long>(want.size()));
        }
    }
}

// The bytes ahead are offered only where the character read would take them
// as they are; a block taken from them reads on as if read character by
// character.
TEST_F(TextChannelTest, PlainBlocksAreTakenFromTheBytesAhead) {
    for (const bool newLineEnds : {false, true}) {
        TEXT_CHANNEL channel;
        channel.OpenBytes("\r\nX1Y2*\nD10*", kCodingAscii, newLineEnds);
        EXPECT_EQ(channel.PlainBytesAhead(), newLineEnds ? "" : "X1Y2*\nD10*");
    }
    TEXT_CHANNEL coded;
    coded.OpenBytes("X1*", kCodingEbcdic, false);
    EXPECT_EQ(coded.PlainBytesAhead(), "");

    TEXT_CHANNEL channel;
    channel.OpenBytes("\r\nX1Y2*\nD10*", kCodingAscii, false);
    BLOCK_BUFFER block;
    // The caller names the four characters X1Y2 alone, yet the '*' behind them is passed and the
    // block counted, so the next offer, beyond the line end, starts at D10.
    channel.TakePlainBlock(block, channel.PlainBytesAhead().substr(0, 4));
    EXPECT_EQ(block.text, "X1Y2");
    EXPECT_EQ(channel.BlockCount(), 1);
    EXPECT_EQ(channel.PlainBytesAhead(), "D10*");
    block.text.clear();
    EXPECT_EQ(channel.ReadBlockChar(block), 'D');
    channel.UngetChar(block);
    EXPECT_EQ(channel.PlainBytesAhead(), "D10*");
    EXPECT_EQ(channel.ReadBlockChar(block), 'D');
    EXPECT_EQ(channel.TakeDigits(block, 5), "10");
    EXPECT_EQ(channel.ReadBlockChar(block), '*');
    EXPECT_TRUE(channel.CountBlock(block));
    EXPECT_EQ(block.text, "D10");
    EXPECT_EQ(channel.BlockCount(), 2);
}

TEST_F(TextChannelTest, AsteriskWithNewLineEndsAsksOnce) {
    CWarningsScope scope;
    // Replaces the fixture's level for this test. The last number is cleared first, so the one
    // compared below must come from this read.
    SetMessageLevel(0);
    SetLastWarningNumber(0);
    EXPECT_EQ(ReadBlocks("X1*\nX2*\n", kCodingAscii, true), (BlockTexts{"X1", "X2"}));
    EXPECT_EQ(LastWarningNumber() % 1000, kWarnAsteriskWithNewLineBlocks);
}

TEST_F(TextChannelTest, BlockEnds) {
    // With true as second argument, '*' and the end of the file end a block while '%' and a line
    // feed do not; with false those two do.
    EXPECT_TRUE(TEXT_CHANNEL::IsBlockEnd(-1, true));
    EXPECT_TRUE(TEXT_CHANNEL::IsBlockEnd('*', true));
    EXPECT_FALSE(TEXT_CHANNEL::IsBlockEnd('%', true));
    EXPECT_FALSE(TEXT_CHANNEL::IsBlockEnd('\n', true));
    EXPECT_TRUE(TEXT_CHANNEL::IsBlockEnd('%', false));
    EXPECT_TRUE(TEXT_CHANNEL::IsBlockEnd('\n', false));
    EXPECT_FALSE(TEXT_CHANNEL::IsBlockEnd('X', false));
}

TEST_F(TextChannelTest, CodedOutput) {
    EXPECT_EQ(Written(kCodingEbcdic, [](TEXT_CHANNEL& c) { c.OutputChar('A'); }), "\xC1");
    EXPECT_EQ(Written(kCodingAscii, [](TEXT_CHANNEL& c) { c.OutputFormatLine("X%dY%d", 5, -7); }),
              "X5Y-7\r\n");
    // Nine characters give nine bytes and the new line adds 0x80 twice, eleven in all. The blank
    // is written as 0x00, so the expected string needs its length: without it, it would stop after
    // three bytes.
    EXPECT_EQ(Written(kCodingEia,
                      [](TEXT_CHANNEL& c) {
                          c.OutputText("g01 x-5.2");
                          c.OutputNewLine();
                      }),
              std::string("\x67\x20\x01\x00\x27\x40\x05\x6B\x02\x80\x80", 11));

    // Longer than any fixed line buffer: every character is translated.
    const std::string line(300, 'Z');
    const std::string ebcdic = Written(kCodingEbcdic, [&](TEXT_CHANNEL& c) {
        c.OutputTextLines({line, "ok"});
    });
    EXPECT_EQ(ebcdic, std::string(300, '\xE9') + "\x0D\x25\x96\x92\x0D\x25");
}

TEST_F(TextChannelTest, WrittenCodesReadBack) {
    const std::string text = "G04 ABC-xyz 0123456789 +-./,%&*";
    for (const CharacterCoding coding : {kCodingAscii, kCodingEbcdic, kCodingEia}) {
        SCOPED_TRACE(coding);
        const std::string path = root + "/round.txt";
        {
            TEXT_CHANNEL out;
            ASSERT_TRUE(out.Open(path, "wb", coding, false));
            out.OutputText(text);
        }
        TEXT_CHANNEL in;
        ASSERT_TRUE(in.Open(path, "rb", coding, false));
        std::string back;
        for (int c = in.ReadCodedChar(); c >= 0; c = in.ReadCodedChar()) {
            back.push_back(static_cast<char>(c));
        }
        // EIA gives back capitals for small letters, and the '*' at the end returns as a line
        // feed. The other codings return the text unchanged, as ReadCodedChar, unlike
        // ReadBlockChar, does not turn small letters into capitals.
        const std::string want = coding == kCodingEia ? "G04 ABC-XYZ 0123456789 +-./,%&\n" : text;
        EXPECT_EQ(back, want);
    }
}

TEST_F(TextChannelTest, LinesSkipBlankOnes) {
    TEXT_CHANNEL channel;
    ASSERT_TRUE(channel.Open(Write("mask.txt", "\r\n  12.5 mil \r\n\n" + std::string(130, '7')),
                             "rb", kCodingAscii, false));
    // The blank inside the line is kept, those at its ends are cut. A line is limited to 120
    // characters, so 130 sevens come back as 120.
    EXPECT_EQ(channel.ReadChannelLine(), "12.5 mil");
    EXPECT_EQ(channel.ReadChannelLine(), std::string(120, '7'));
}

TEST_F(TextChannelTest, OpenFailsForAMissingFolderAndCloseIsHarmless) {
    TEXT_CHANNEL channel;
    EXPECT_FALSE(channel.Open(root + "/missing/x.gbr", "rb", kCodingAscii, false));
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_TRUE(channel.Close());
    EXPECT_EQ(channel.ReadCodedChar(), -1);
}

} // namespace

} // namespace kv
