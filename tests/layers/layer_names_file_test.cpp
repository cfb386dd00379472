/*
 * Checks the text file that keeps the layer names, with lines such as "7) name", and the guessing
 * of layer types from the extensions in those names. Files are either stored from the board and
 * loaded again or written byte by byte to try odd and broken lines. Results are read from the
 * layer descriptors, from the status or error text and from the counters of the recording table,
 * which tell whether a refresh took place. The tests that use sample boards are skipped when the
 * samples are absent.
 */
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/table/layer_names_file.hpp"
#include "recording_layer_table.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Gives each test a new folder for its names file, so no test reads what another wrote, and
// removes it with all its content at the end.
class LayerNamesFileTest : public BoardTest {
protected:
    LayerNamesFileTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-names-XXXXXX").string();
        // mkdtemp replaces the X characters in place and returns the same buffer, so the pattern
        // has to be a writable string that lives until the result is copied.
        folder = mkdtemp(pattern.data());
        path = folder + "/" + kLayerNamesFileName;
    }
    ~LayerNamesFileTest() override { std::filesystem::remove_all(folder); }

    void WriteNamesFile(const std::string& bytes) const {
        // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the
        // end of the statement, so the file is complete before a load starts.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadNamesFile() const {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    // Index 0 stays empty so that the index equals the layer number.
    static std::array<std::string, 256> Names() {
        std::array<std::string, 256> names;
        for (int layer = 1; layer <= 255; ++layer) {
            names[static_cast<std::size_t>(layer)] = LayerDesc(layer).name;
        }
        return names;
    }

    RecordingLayerTable table;
    std::string folder;
    std::string path;
};

TEST_F(LayerNamesFileTest, StoringAndLoadingRestoresTheNamesOfTheSampleJob) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const char* file :
         {"copper_top.gbr", "copper_bottom.gbr", "silkscreen_top.gbr", "soldermask_bottom.gbr",
          "solderpaste_top.gbr", "profile.gbr", "drills.xln"}) {
        ASSERT_NE(ImportSampleFile(std::string("eagle-newer/") + file), 0) << file;
    }
    const std::array<std::string, 256> before = Names();
    SetMessageLevel(1);
    ASSERT_TRUE(StoreLayerNames(path));
    EXPECT_EQ(StatusText(), "Layer names saved to " + path);
    EXPECT_EQ(ReadNamesFile().substr(0, 3), "1) ");
    // Lines are stored with a carriage return and a line feed, though the loader also takes a line
    // feed alone.
    EXPECT_NE(ReadNamesFile().find("\r\n2) "), std::string::npos);
    // Wipes the names in memory, so that the match below can come only from the file.
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).name.clear();
    }
    ASSERT_TRUE(LoadLayerNames(path));
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(StatusText(), "Layer names loaded from " + path);
    // One load refreshes the table once, however many names it sets.
    EXPECT_EQ(table.allRows, 1);
    EXPECT_EQ(table.dataChanged, 1);
}

TEST_F(LayerNamesFileTest, AnEmptyJobWritesAnEmptyFile) {
    ASSERT_TRUE(StoreLayerNames(path));
    // None of the 255 layers gets a line, not even a bare number, and the store still counts as a
    // success.
    EXPECT_EQ(ReadNamesFile(), "");
    EXPECT_EQ(StatusText(), "Layer names saved to " + path);
}

TEST_F(LayerNamesFileTest, AFileThatCannotBeWrittenIsReported) {
    const std::string missing = folder + "/no/such/folder/" + kLayerNamesFileName;
    EXPECT_FALSE(StoreLayerNames(missing));
    // Searching backwards from position 0 tests for a prefix; whatever follows the first line is
    // left open.
    EXPECT_EQ(LastErrorText().rfind("Can't write file \"" + missing + "\".\n", 0), 0U);
}

TEST_F(LayerNamesFileTest, LinesNameTheLayerTheirNumberGives) {
    using namespace std::string_literals;
    // The s suffix makes a string with its full length. As a plain literal the text would be cut
    // at the zero byte and the line for layer 255 would be lost.
    WriteNamesFile("  7) /boards/top.gtl  \r\n12   ) twelve\n30abc) text before the paren\n"
                   "40) cut at zero \0 rest\n255)last one"s);
    // Spaces around number and name are dropped, "30abc)" still reads as 30, a zero byte ends the
    // name, and the last line needs no line end.
    ASSERT_TRUE(LoadLayerNames(path));
    EXPECT_EQ(LayerDesc(40).name, "cut at zero");
    EXPECT_EQ(LayerDesc(7).name, "/boards/top.gtl");
    EXPECT_EQ(LayerDesc(12).name, "twelve");
    EXPECT_EQ(LayerDesc(30).name, "text before the paren");
    EXPECT_EQ(LayerDesc(255).name, "last one");
}

TEST_F(LayerNamesFileTest, ABadLineStopsTheLoadKeepingAndShowingTheNamesBefore) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Covers both numbers just outside 1 to 255, a line without a number, a number without a name
    // and an empty line. The message quotes the line trimmed: "  7)  " appears as "7)".
    const Case cases[] = {
        {"0) zero", "0) zero is not a valid line"},
        {"256) big", "256) big is not a valid line"},
        {")x", ")x is not a valid line"},
        {"  7)  ", "7) is not a valid line"},
        {"", " is not a valid line"},
    };
    for (const Case& c : cases) {
        // The board lives on through the loop, so without this the "kept" of the round before
        // would satisfy the check.
        WritableLayerDesc(1).name.clear();
        WritableLayerDesc(9).name.clear();
        table.allRows = 0;
        WriteNamesFile(std::string("1) kept\r\n") + c.line + "\r\n9) after\r\n");
        EXPECT_FALSE(LoadLayerNames(path)) << c.line;
        EXPECT_EQ(LastErrorText(), c.message);
        EXPECT_EQ(LayerDesc(1).name, "kept") << c.line;
        EXPECT_EQ(LayerDesc(9).name, "") << c.line;
        // The name before the bad line is already stored, so the table has to be refreshed
        // although the load fails.
        EXPECT_EQ(table.allRows, 1) << c.line;
    }
}

TEST_F(LayerNamesFileTest, ABadFirstLineChangesNothingAndRefreshesNothing) {
    WriteNamesFile("x) bad\n2) never\n");
    EXPECT_FALSE(LoadLayerNames(path));
    EXPECT_EQ(LayerDesc(2).name, "");
    // The counterpart to the test above: here no name was stored before the failure, so there is
    // nothing to show.
    EXPECT_EQ(table.allRows, 0);
    EXPECT_EQ(table.dataChanged, 0);
}

TEST_F(LayerNamesFileTest, GuessingSetsTheTypesOfTheSampleFileNames) {
    KV_SKIP_WITHOUT_SAMPLES();
    struct Case {
        const char* file;
        int type;
    };
    // Upper and lower case extensions give the same type, as GTL and gtl both do with 5.
    const Case cases[] = {
        {"p-cad/ZXINET.GTL", 5},
        {"p-cad/ZXINET.GBL", 6},
        {"p-cad/ZXINET.GTO", 7},
        {"p-cad/ZXINET.GBO", 8},
        {"p-cad/ZXINET.GTS", 9},
        {"p-cad/ZXINET.GBS", 10},
        {"p-cad/ZXINET.GKO", 34},
        {"p-cad/ZXINET.DRL", 2},
        {"upverter/design_export.gtp", 11},
        {"upverter/design_export.gbp", 12},
        {"upverter/design_export.gtl", 5},
        {"upverter/design_export.drl", 2},
    };
    const char* unknown[] = {"p-cad/ZXINET.gvp", "upverter/layers.cfg"};
    std::string text;
    int layer = 0;
    for (const Case& c : cases) {
        text += std::to_string(++layer) + ") " + SampleBoardPath(c.file) + "\n";
    }
    for (const char* file : unknown) {
        text += std::to_string(++layer) + ") " + SampleBoardPath(file) + "\n";
    }
    WriteNamesFile(text);
    ASSERT_TRUE(LoadLayerNames(path));
    // The counter stands at 14, the second unknown file. Its type before the guess is the value
    // that layers 13 and 14 must still have afterwards.
    const std::uint8_t untyped = LayerDesc(layer).cfg.type;
    // The load has already refreshed the table, so the counter is reset to see the refresh made by
    // the guess.
    table.allRows = 0;
    EXPECT_EQ(GuessLayerTypes(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(StatusText(), "12 layer types changed");
    EXPECT_EQ(table.allRows, 1);
    layer = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(LayerDesc(++layer).cfg.type, c.type) << c.file;
    }
    EXPECT_EQ(LayerDesc(layer + 1).cfg.type, untyped);
    EXPECT_EQ(LayerDesc(layer + 2).cfg.type, untyped);
}

TEST_F(LayerNamesFileTest, NamesWithoutAKnownExtensionChangeNoType) {
    const char* names[] = {"readme", "notes.txt", "board.zip", "layers.cfg", "x.gvp"};
    std::vector<std::uint8_t> types;
    int layer = 0;
    for (const char* name : names) {
        WritableLayerDesc(++layer).name = name;
        types.push_back(LayerDesc(layer).cfg.type);
    }
    EXPECT_EQ(GuessLayerTypes(), 0);
    EXPECT_EQ(StatusText(), "No layer types changed");
    // Without a changed type there is no refresh, though the status text still reports the
    // outcome.
    EXPECT_EQ(table.allRows, 0);
    for (layer = 1; layer <= static_cast<int>(std::size(names)); ++layer) {
        EXPECT_EQ(LayerDesc(layer).cfg.type, types[static_cast<std::size_t>(layer - 1)]);
    }
}

} // namespace

} // namespace kv
