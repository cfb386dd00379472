/*
 * Checks that the shorts file is named by the trimmed BaseFilename value with ".sct" added, and
 * that a text without exactly that key, even one with a near miss such as BaseFilenames, gives an
 * empty name.
 */
#include "netlist/extract/extraction_shorts.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

TEST(ExtractionShortsTest, TheBaseFileOfTheOptionsTextNamesTheShortsFile) {
    const struct {
        const char* text;
        const char* file;
    } cases[] = {
        {"Combine=True, Export=True, BaseFilename=/tmp/job 1 , NetCount=3", "/tmp/job 1.sct"},
        {"BaseFilename=board", "board.sct"},
        {"Combine=True, Export=False", ""},
        {"", ""},
        {"BaseFilenames=x, Base=y", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractionShortsFile(c.text), c.file) << c.text;
    }
    EXPECT_EQ(MacroTextValue("A=1, B = two ,C=3", "B"), "two");
}

} // namespace
} // namespace kv
