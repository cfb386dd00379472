/*
 * Builds the bar-separated filter text of a file dialog from descriptions and extensions, and
 * splits such text back into pairs. Each entry contributes a description and a pattern, and a
 * further bar closes the whole list.
 */
#include "foundation/files/file_dialog_filter.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(FileDialogFilterTest, BuildsTheFilterTextOfEachKind) {
    EXPECT_EQ(TextFilesFilter(), "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    // Extensions may be separated by semicolons or spaces and may already carry "*.", which is not
    // added twice.
    EXPECT_EQ(BuildFileDialogFilter(kAllFilesLast, {{"Job Files", "bin;BIN"}, {"Gerber", "*.gbr"}}),
              "Job Files (*.bin;*.BIN)|*.bin;*.BIN|Gerber (*.gbr)|*.gbr|All Files (*.*)|*.*||");
    EXPECT_EQ(BuildFileDialogFilter(kAllFilesFirst, {{"Reports", " txt rep "}}),
              "All Files (*.*)|*.*|Reports (*.txt;*.rep)|*.txt;*.rep||");
    // With no entries only the closing bar remains, and splitting it gives no pairs.
    EXPECT_EQ(BuildFileDialogFilter(kNoAllFiles, {}), "|");
}

TEST(FileDialogFilterTest, SplitsAFilterTextIntoItsPairs) {
    const std::vector<FileFilterPair> pairs =
        SplitFileDialogFilter(BuildFileDialogFilter(kAllFilesLast, {{"Job Files", "bin;BIN"}}));
    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_EQ(pairs[0].description, "Job Files (*.bin;*.BIN)");
    EXPECT_EQ(pairs[0].pattern, "*.bin;*.BIN");
    EXPECT_EQ(pairs[1].description, "All Files (*.*)");
    EXPECT_EQ(pairs[1].pattern, "*.*");
    // A filter entry without its closing bars still gives its pair.
    ASSERT_EQ(SplitFileDialogFilter("Text|*.txt").size(), 1U);
    EXPECT_TRUE(SplitFileDialogFilter("|").empty());
}

} // namespace

} // namespace kv
