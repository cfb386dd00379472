/*
 * Tests the clipboard block that carries copied elements between jobs, from its bytes up to copy
 * and paste. Copying packs a reference point as text and an image of the selected elements as a
 * job into one block; pasting splits the block, reads the reference, loads the image and moves it
 * by the target point minus the reference. The first tests drive the splitter and the reference
 * parser alone with hand-written input. The later ones run on a job of three elements and check
 * that a refused paste leaves the element counts, the undo state and the temporary folder as they
 * were.
 */
#include "app/shell/clipboard_block.hpp"
#include "app/shell/element_clipboard.hpp"
#include "app/shell/program_objects.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/walks/traversal.hpp"
#include "document_fixture.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_commands.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A block as any writer lays it out: each field by hand, little-endian.
struct HandBlock {
    // Shifts the low byte out first, so 6 becomes 6, 0, 0, 0 whatever the byte order of the
    // machine running the test.
    HandBlock& Word(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
        return *this;
    }
    // Adds neither a length nor a terminator; callers write both themselves, which lets a case get
    // either one wrong.
    HandBlock& Text(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    HandBlock& Image(const Bytes& image) {
        bytes.insert(bytes.end(), image.begin(), image.end());
        return *this;
    }
    Bytes bytes;
};

// Writes lengths that agree with the contents, so a block built here can only be refused for its
// reference text or its image. The NUL needs an explicit length of 1, because a plain literal
// would convert to an empty view. The chain returns a reference to the temporary, and its bytes
// are copied out before it goes.
Bytes HandWrittenBlock(std::string_view reference, const Bytes& image) {
    return HandBlock()
        .Word(static_cast<std::uint32_t>(reference.size()))
        .Text(reference)
        .Text(std::string_view("\0", 1))
        .Word(0)
        .Word(static_cast<std::uint32_t>(image.size()))
        .Image(image)
        .bytes;
}

TEST(ClipboardBlockTest, EncodesFieldByFieldAndSplitsBack) {
    const Bytes image = {0xAA, 0xBB, 0xCC};
    const std::optional<Bytes> block = EncodeClipboardBlock("1.5 -2 mm", image);
    ASSERT_TRUE(block);
    // In order: text length 9, the text, its NUL, a zero word, image length 3, the image. The
    // length 9 leaves out the NUL.
    EXPECT_EQ(*block, (Bytes{9, 0, 0, 0, '1', '.', '5', ' ', '-', '2',  ' ',  'm', 'm',
                             0, 0, 0, 0, 0,   3,   0,   0,   0,   0xAA, 0xBB, 0xCC}));
    // The overhead is the three words and the NUL, 3 * 4 + 1 = 13 bytes, giving 9 + 3 + 13 = 25
    // here.
    EXPECT_EQ(block->size(), 9u + 3u + kClipboardBlockOverhead);
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts = SplitClipboardBlock(*block);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->referenceText, "1.5 -2 mm");
    EXPECT_EQ(Bytes(parts->jobImage.begin(), parts->jobImage.end()), image);
}

// Lengths that a 32-bit sum would wrap past the block's size.
TEST(ClipboardBlockTest, RefusesStatedLengthsThatDoNotMatchTheBlock) {
    const Bytes good = HandWrittenBlock("0 0 mm", {1, 2});
    // 0xFFFFFFF3 + 13 is 2^32, which is 0 in 32 bits, so a wrapped sum would pass a "fits in the
    // block" check. In the case where n + 13 equals the size, 4 + 7 + 4 + 4 = 19 bytes, the
    // lengths do agree; it is refused with an image of no bytes.
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"shorter than a word", {6, 0, 0}},
        {"n of 0xFFFFFFFF", HandBlock().Word(0xFFFFFFFFu).Text("0 0 mm").Word(0).Word(2).bytes},
        {"n that wraps n + 13 to 0",
         HandBlock().Word(0xFFFFFFF3u).Text("0 0 mm").Text(std::string(8, '\0')).bytes},
        {"n + 13 equal to the size",
         HandBlock().Word(6).Text(std::string_view("0 0 mm\0", 7)).Word(0).Word(0).bytes},
        {"m one too many", HandBlock()
                               .Word(6)
                               .Text(std::string_view("0 0 mm\0", 7))
                               .Word(0)
                               .Word(3)
                               .Image({1, 2})
                               .bytes},
        {"m far too large", HandBlock()
                                .Word(6)
                                .Text(std::string_view("0 0 mm\0", 7))
                                .Word(0)
                                .Word(0xFFFFFFFFu)
                                .Image({1, 2})
                                .bytes},
        {"no NUL", HandBlock().Word(6).Text("0 0 mmX").Word(0).Word(2).Image({1, 2}).bytes},
    };
    // The control: a block with the same layout and reference splits, so each refusal below comes
    // from the field its case changes.
    EXPECT_TRUE(SplitClipboardBlock(good));
    for (const auto& c : cases) {
        EXPECT_FALSE(SplitClipboardBlock(c.block)) << c.name;
    }
}

class ReferenceTextTest : public UnitsTest {};

TEST_F(ReferenceTextTest, ReadsTheUnitNamedInTheTextAndRefusesWhatCannotBeAPoint) {
    // Inch is made current so that the mm and micron texts show the named unit winning over the
    // current one.
    Use(kUnitsInch, 1);
    const double mm = UnitsToDatabaseFactor(kUnitsMm);
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    // Rounds to the nearest whole database unit, since the products are doubles and a plain cast
    // would drop a unit when one falls just below a whole number.
    const auto round = [](double v) { return static_cast<std::int32_t>(std::llround(v)); };
    EXPECT_EQ(ParseClipboardReference("12 -7 mm"), (lPOINT{round(12 * mm), round(-7 * mm)}));
    EXPECT_EQ(ParseClipboardReference("0.00005 -0.00005 inch"),
              (lPOINT{round(0.00005 * inch), round(-0.00005 * inch)}));
    EXPECT_EQ(ParseClipboardReference("25 3 micron"),
              (lPOINT{round(25 * UnitsToDatabaseFactor(kUnitsMicron)),
                      round(3 * UnitsToDatabaseFactor(kUnitsMicron))}));
    // One whole inch over the limit, so rounding to three decimals cannot bring the text back
    // within it.
    const std::string pastLimit = FormatString("%.3f 0 inch", kClipboardReferenceLimit / inch + 1);
    // The list covers a missing or unknown unit, missing numbers, values that are not finite and
    // values out of range. c_str() keeps every entry a const char*, which the braced list needs to
    // have a single type.
    for (const std::string text : {"1 2", "1 2 furlong", "1 mm", "mm", "", "nan 0 mm", "0 inf mm",
                                   "1e300 0 mm", pastLimit.c_str(), "-1e300 0 mil"}) {
        EXPECT_FALSE(ParseClipboardReference(text)) << text;
    }
}

// Two layers of a few elements, layer 1 selected, the format registered.
class ElementClipboardTest : public DocumentTest {
protected:
    // Layer 1 gets two flashes and layer 2 one drawn line, so every test starts with two selected
    // elements and one unselected. The counts expected below all rest on this.
    void SetUp() override {
        program.application.elementClipboardRegistered = true;
        ReadLayer(1, "%ADD11C,0.0500*%\nD11*\nX100000Y100000D03*\nX200000Y100000D03*\n");
        ReadLayer(2, "%ADD12R,0.0200X0.0400*%\nD12*\nX100000Y100000D02*\nX200000Y100000D01*\n");
        // Drops whatever the imports recorded, so later undo checks see only what the test itself
        // did.
        ClearUndo();
        SelectLayerSet(SET_OF_SMALL_INTS([](int layer) { return layer == 1; }, 0), false);
    }
    void ReadLayer(int layer, const std::string& body) {
        const std::string path = root + "/layer" + std::to_string(layer) + ".gbr";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the import opens it.
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n" << body << "M02*\n";
        SetCurrentLayer(layer);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
    }
    // Takes no job, so it counts in whichever is current. The set accepts every layer and the
    // bound is the largest 32-bit value, so no layer is left out.
    static int Count(std::uint32_t bank) {
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(bank, every, 0x7FFFFFFF));
    }
    // Counts files at any depth but not folders, so a folder left empty does not fail a test.
    static int TemporaryFiles() {
        int files = 0;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(GetProgramTempFolder())) {
            files += entry.is_regular_file() ? 1 : 0;
        }
        return files;
    }
    Bytes ClipboardBlock() {
        return platform.clipboard.Data(kElementClipboardFormat).value_or(Bytes{});
    }

    ProgramObjects program;
};

TEST_F(ElementClipboardTest, CopyLaysOutTheBlockWithAJobImageTheReaderLoads) {
    ASSERT_EQ(Count(kSelectedBank), 2);
    ASSERT_TRUE(CopyElementsToClipboard(CurrentJob(), {10000, 20000}));
    EXPECT_EQ(TemporaryFiles(), 0);
    const Bytes block = ClipboardBlock();
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts = SplitClipboardBlock(block);
    ASSERT_TRUE(parts);
    // The reference is written in the current units with a space between the numbers, the form the
    // parser reads.
    EXPECT_EQ(parts->referenceText, FormatPointInUnits(10000, 20000, " ", true));
    EXPECT_EQ(block.size(), parts->referenceText.size() + parts->jobImage.size() + 13);
    const std::string path = root + "/image.job";
    // Binary mode matters: text mode may translate line ends on some platforms and alter the
    // image.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(parts->jobImage.data()),
               static_cast<std::streamsize>(parts->jobImage.size()));
    // From here the counts refer to the second job. Two elements, not three, show that the image
    // holds only the selection.
    JobScope other;
    ASSERT_TRUE(LoadJobFile(other.job(), path, false));
    EXPECT_EQ(Count(kUnselectedBank) + Count(kSelectedBank), 2);
}

// The pasted elements replace the selection.
TEST_F(ElementClipboardTest, PasteMovesTheReferenceOntoThePointInOneUndoStep) {
    ASSERT_TRUE(CopyElementsToClipboard(CurrentJob(), {100000, 100000}));
    EXPECT_EQ(PasteElementsFromClipboard(CurrentJob(), {-50000, 250000}), 2);
    EXPECT_EQ(platform.StatusText(), "2 elements pasted");
    EXPECT_EQ(Count(kSelectedBank), 2);
    // The one unselected element plus the two originals, which lost their selection to the pasted
    // pair.
    EXPECT_EQ(Count(kUnselectedBank), 3);
    EXPECT_EQ(TemporaryFiles(), 0);
    // A single undo must remove both pasted elements, taking the total from five back to three.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Count(kSelectedBank) + Count(kUnselectedBank), 3);
}

TEST_F(ElementClipboardTest, MalformedBlocksChangeNothing) {
    ASSERT_TRUE(CopyElementsToClipboard(CurrentJob(), {0, 0}));
    const Bytes copied = ClipboardBlock();
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts = SplitClipboardBlock(copied);
    ASSERT_TRUE(parts);
    // A real image goes into most cases, so the altered length or reference is what gets them
    // refused.
    const Bytes image(parts->jobImage.begin(), parts->jobImage.end());
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"too short", {1, 0, 0}},
        {"n = 0xFFFFFFFF", HandBlock().Word(0xFFFFFFFFu).Text("0 0 mm").Word(0).Word(0).bytes},
        {"a wrong m", HandBlock()
                          .Word(6)
                          .Text(std::string_view("0 0 mm\0", 7))
                          .Word(0)
                          .Word(static_cast<std::uint32_t>(image.size() + 1))
                          .Image(image)
                          .bytes},
        {"no unit", HandWrittenBlock("1 2", image)},
        {"an unknown unit", HandWrittenBlock("1 2 furlong", image)},
        {"one number", HandWrittenBlock("1 mm", image)},
        {"not a number", HandWrittenBlock("nan 0 mm", image)},
        {"beyond any coordinate", HandWrittenBlock("1e300 0 mm", image)},
        {"past the limit",
         HandWrittenBlock(FormatString("%.3f 0 inch", kClipboardReferenceLimit / inch + 1), image)},
    };
    // Without this, an older undo step could make HasUndo true and hide whether the paste recorded
    // one.
    ClearUndo();
    const int unselected = Count(kUnselectedBank);
    const int selected = Count(kSelectedBank);
    for (const auto& c : cases) {
        ASSERT_TRUE(platform.clipboard.SetData(kElementClipboardFormat, c.block));
        EXPECT_EQ(PasteElementsFromClipboard(CurrentJob(), {0, 0}), -1) << c.name;
        EXPECT_EQ(Count(kUnselectedBank), unselected) << c.name;
        EXPECT_EQ(Count(kSelectedBank), selected) << c.name;
        EXPECT_FALSE(HasUndo()) << c.name;
        EXPECT_EQ(TemporaryFiles(), 0) << c.name;
    }
    // These refusals are silent; the caller learns of them only from the -1.
    EXPECT_TRUE(TakeBoxes().empty());
}

// A reference on the limit still reads, but a move from it that is no
// coordinate (a 32-bit difference would wrap to a far positive one) is
// refused.
TEST_F(ElementClipboardTest, AMoveBeyondTheCoordinateRangeIsRefused) {
    ASSERT_TRUE(CopyElementsToClipboard(CurrentJob(), {100000, 100000}));
    const Bytes copied = ClipboardBlock();
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts = SplitClipboardBlock(copied);
    ASSERT_TRUE(parts);
    const Bytes image(parts->jobImage.begin(), parts->jobImage.end());
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    // Four decimals may round the text slightly past the limit, so the next check makes sure it
    // still reads before the paste is tried.
    const std::string reference = FormatString("%.4f 0 inch", kClipboardReferenceLimit / inch);
    ASSERT_TRUE(ParseClipboardReference(reference));
    ASSERT_TRUE(
        platform.clipboard.SetData(kElementClipboardFormat, HandWrittenBlock(reference, image)));
    // The target itself fits in 32 bits, whose lowest value is -2,147,483,648; it is subtracting
    // the far positive reference that takes the move out of range.
    EXPECT_EQ(PasteElementsFromClipboard(CurrentJob(), {-2'000'000'000, 0}), -1);
    EXPECT_EQ(Count(kUnselectedBank) + Count(kSelectedBank), 3);
    EXPECT_EQ(TemporaryFiles(), 0);
}

// The reader reports the broken image; what it read before it stopped
// stays out of the job.
TEST_F(ElementClipboardTest, AnImageCutShortLeavesTheJobAsItWas) {
    ASSERT_TRUE(CopyElementsToClipboard(CurrentJob(), {0, 0}));
    const Bytes copied = ClipboardBlock();
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts = SplitClipboardBlock(copied);
    ASSERT_TRUE(parts);
    // Keeps the first three quarters of the image. The block below states this shorter length, so
    // it splits cleanly and the failure comes from loading the image.
    const Bytes half(parts->jobImage.begin(),
                     parts->jobImage.begin() +
                         static_cast<std::ptrdiff_t>(parts->jobImage.size() * 3 / 4));
    ASSERT_TRUE(
        platform.clipboard.SetData(kElementClipboardFormat, HandWrittenBlock("0 0 inch", half)));
    ClearUndo();
    EXPECT_EQ(PasteElementsFromClipboard(CurrentJob(), {0, 0}), -1);
    EXPECT_EQ(Count(kUnselectedBank), 1);
    EXPECT_EQ(Count(kSelectedBank), 2);
    // The banks for new elements must be empty too, or elements read before the failure could
    // surface in a later edit.
    EXPECT_EQ(Count(kNewUnselectedBank) + Count(kNewSelectedBank), 0);
    EXPECT_FALSE(HasUndo());
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(ElementClipboardTest, AFailingClipboardOrNoFormatCopiesNothing) {
    platform.clipboard.failing = true;
    EXPECT_FALSE(CopyElementsToClipboard(CurrentJob(), {0, 0}));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Can't copy to clipboard"});
    EXPECT_EQ(TemporaryFiles(), 0);
    // The clipboard works again, so the second refusal is due to the unregistered format alone.
    platform.clipboard.failing = false;
    program.application.elementClipboardRegistered = false;
    EXPECT_FALSE(CopyElementsToClipboard(CurrentJob(), {0, 0}));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Can't copy to clipboard"});
    EXPECT_FALSE(platform.clipboard.HasFormat(kElementClipboardFormat));
}

TEST_F(ElementClipboardTest, EmptyingLeavesAnotherProgramsText) {
    platform.clipboard.SetText("copied elsewhere");
    EXPECT_FALSE(EmptyOwnClipboard());
    EXPECT_EQ(platform.clipboard.Text(), "copied elsewhere");
    // The return value alone would not show that the clipboard was left untouched; the clear
    // counter does.
    EXPECT_EQ(platform.clipboard.clears, 0);
    ASSERT_TRUE(CopyElementsToClipboard(CurrentJob(), {0, 0}));
    EXPECT_TRUE(IsElementClipboardDataAvailable());
    EXPECT_TRUE(EmptyOwnClipboard());
    EXPECT_FALSE(IsElementClipboardDataAvailable());
}

} // namespace
} // namespace kv
