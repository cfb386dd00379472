/*
 * Runs TranscodeTools on a board with imported drill data and compares the state before and after
 * as text. DumpTools walks the regions and the tool table and writes one line per tool, so a test
 * can compare a whole state or cut single counts out of a line. The fixture points the global
 * report file name at a temporary file, which the tests read back. TranscodeTools answers with an
 * empty text when it has applied the map and with the reason when it refuses it.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/routing/tool_transcoding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "command_board.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/report_file.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Per tool: its entry, the N D-codes chained to it, its pads and its paths.
struct TOOL_DUMP {
    // Keyed by tool number, so two dumps are equal only when they list the same tools with the
    // same texts.
    std::map<std::uint32_t, std::string> tools;
    bool operator==(const TOOL_DUMP&) const = default;
};

// A link is a record index plus one, which leaves 0 free to mark the end: a head of 5 leads to
// record 4, whose shape.data is the next link. A tool with head 0 gives an empty text.
std::string ToolChainText(const DCODE_TABLE& table, std::uint32_t tool) {
    std::string text;
    for (std::uint32_t link = table.toolChainHeads[tool]; link != 0;) {
        const DIX_DESC& record = table.Record(link - 1);
        text += FormatString(" D%u(%d)", record.number, record.shape.x);
        link = record.shape.data;
    }
    return text;
}

TOOL_DUMP DumpTools(DCODE_TABLE& table, const NC_TOOL_TABLE& tools) {
    std::map<std::uint32_t, std::uint32_t> pads;
    std::map<std::uint32_t, std::uint32_t> paths;
    ForEachRegionInLayers(SET_OF_SMALL_INTS(LayerHasData, 0), [&](REGION* region) {
        std::uint32_t records = 0;
        for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
            ++records;
        }
        // The region of a routing path holds the tool number itself in dcode. The other kinds
        // counted here hold a D-code index, and the tool number is the y of that D-code's tool
        // shape.
        if (region->kind == kRoutingPath) {
            paths[region->dcode] += records;
            // The tool number is kept in the region and again in each path record. Every dump
            // checks that they agree, so a transcoding that changed only one of them fails here.
            for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                EXPECT_EQ(static_cast<const ROUTING_PATH_RECORD*>(e)->path.tool, region->dcode);
            }
        } else if (region->kind <= kArc && table.Record(region->dcode).shape.kind == kShapeTool) {
            pads[static_cast<std::uint32_t>(table.Record(region->dcode).shape.y)] += records;
        }
    });
    TOOL_DUMP dump;
    for (std::uint32_t t = 1; t <= 255; ++t) {
        if (tools.type[t] == kToolUndefined && pads[t] == 0 && paths[t] == 0) {
            continue;
        }
        dump.tools[t] = FormatString("d=%d type=%d use=%u pads=%u paths=%u chain:%s",
                                     tools.diameter[t], tools.type[t], tools.useCount[t], pads[t],
                                     paths[t], ToolChainText(table, t).c_str());
    }
    return dump;
}

class SampleToolTranscodingTest : public CommandBoardTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        for (const char* file : {"RoundHoles.TXT", "SlotHoles.TXT"}) {
            ASSERT_NE(ImportSampleFile(std::string("altium-composite-drill/NC Drill/"
                                                   "LimeSDR-QPCIe_1v2-") +
                                       file),
                      0)
                << file;
        }
        SetMessageLevel(1);
        report_ = (std::filesystem::temp_directory_path() / "kv_tool_transcode.txt").string();
        std::filesystem::remove(report_);
        ReportFileName() = report_;
    }
    // googletest calls this even when SetUp has failed, so report_ may not be set yet; removing a
    // path that does not exist just returns false.
    void TearDown() override {
        ReportFileName().clear();
        std::filesystem::remove(report_);
    }
    // A missing file reads as an empty text, the same as an empty one.
    std::string ReportText() const {
        // Through rdbuf: g++ 12 at -O3 warns inside istreambuf_iterator.
        std::ifstream in(report_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The used tools: with pads first, then with paths.
    std::vector<std::uint32_t> UsedTools(bool withPaths) {
        std::vector<std::uint32_t> used;
        for (const auto& [tool, text] : DumpTools(dcodes(), tools()).tools) {
            // The counts are printed without leading zeros, so this text is found only for a count
            // of zero: "paths=10 " does not contain it.
            const bool hasPaths = text.find("paths=0 ") == std::string::npos;
            const bool hasPads = text.find("pads=0 ") == std::string::npos;
            if (withPaths ? hasPaths : hasPads) {
                used.push_back(tool);
            }
        }
        return used;
    }
    std::string report_;
};

TEST_F(SampleToolTranscodingTest, ASwapDoneTwiceGivesTheFirstToolsBack) {
    // Usage counts are made afresh by the first run: compare from there.
    ASSERT_EQ(TranscodeTools(tools(), dcodes(), {}), "");
    const std::vector<std::uint32_t> used = UsedTools(false);
    ASSERT_GE(used.size(), 2U);
    // Both pairs have to work on the old numbers. Applied one after the other, the first would
    // merge both tools on used[1] and the second would move them all to used[0].
    const TOOL_MAP swap{{used[0], used[1]}, {used[1], used[0]}};
    ASSERT_EQ(TranscodeTools(tools(), dcodes(), swap), "");
    // The baseline is the state after one swap, so the second swap must differ from it and the
    // third must match it, chain order included.
    const TOOL_DUMP first = DumpTools(dcodes(), tools());
    ASSERT_EQ(TranscodeTools(tools(), dcodes(), swap), "");
    const TOOL_DUMP swapped = DumpTools(dcodes(), tools());
    EXPECT_NE(swapped, first);
    // Up to the chain, one tool's text must now be the other's former text: diameter, type, use
    // and both counts travel together.
    EXPECT_EQ(swapped.tools.at(used[0]).substr(0, swapped.tools.at(used[0]).find(" chain")),
              first.tools.at(used[1]).substr(0, first.tools.at(used[1]).find(" chain")));
    ASSERT_EQ(TranscodeTools(tools(), dcodes(), swap), "");
    EXPECT_EQ(DumpTools(dcodes(), tools()), first);
}

TEST_F(SampleToolTranscodingTest, ASlotToolMovedToAFreeNumberTakesItsPathsAndPads) {
    const std::vector<std::uint32_t> slots = UsedTools(true);
    ASSERT_FALSE(slots.empty());
    const std::uint32_t from = slots.front();
    const std::uint32_t to = 200;
    const TOOL_DUMP before = DumpTools(dcodes(), tools());
    // A number without an entry in the dump has an undefined type and no records, so what is found
    // there later came with the move.
    ASSERT_EQ(before.tools.count(to), 0U);
    const std::int32_t diameter = tools().diameter[from];
    const std::string text = before.tools.at(from);
    const std::string pathsText =
        text.substr(text.find("paths="), text.find(" chain") - text.find("paths="));
    ASSERT_EQ(TranscodeTools(tools(), dcodes(), {{from, to}}), "");
    const TOOL_DUMP after = DumpTools(dcodes(), tools());
    EXPECT_EQ(tools().diameter[to], diameter);
    EXPECT_EQ(tools().type[to], tools().type[from]);
    EXPECT_NE(after.tools.at(to).find(pathsText), std::string::npos) << after.tools.at(to);
    // The emptied number still has an entry because its type stays defined; otherwise the dump
    // would skip it and at() would throw.
    EXPECT_NE(after.tools.at(from).find("use=0 pads=0 paths=0 chain:"), std::string::npos)
        << after.tools.at(from);
    EXPECT_TRUE(after.tools.at(from).ends_with("chain:")) << after.tools.at(from);
    // The first 6 characters are "paths=", so "paths=12" gives 12.
    EXPECT_EQ(tools().useCount[to], std::stoul(pathsText.substr(6)));
    const std::string report = ReportText();
    const std::size_t heading = report.find("Transcoded Tools");
    ASSERT_NE(heading, std::string::npos) << report;
    // The old number is padded to three places: moving tool 12 reads "T12  --> T200".
    EXPECT_NE(report.find(FormatString("T%-3u --> T%u\r\n", from, to), heading), std::string::npos)
        << report;
}

TEST_F(SampleToolTranscodingTest, AMapOutsideTheToolsIsRefusedWholeNamingThePair) {
    const std::vector<std::uint32_t> used = UsedTools(false);
    ASSERT_GE(used.size(), 2U);
    const TOOL_DUMP before = DumpTools(dcodes(), tools());
    // The first pair would be valid alone, and 256 is one past the last tool. The unchanged dump
    // below shows that one bad pair stops the whole map.
    const std::string refused = TranscodeTools(tools(), dcodes(), {{used[0], 100}, {used[1], 256}});
    EXPECT_EQ(refused, FormatString("T%u --> T256: tool numbers run from 1 to 255", used[1]));
    EXPECT_EQ(platform.BoxTexts().back(), refused);
    EXPECT_EQ(DumpTools(dcodes(), tools()), before);
    // This does not show in the dump, which skips tool 250 as undefined and without records, so
    // the comparison with the earlier dump still holds.
    tools().diameter[250] = -1;
    EXPECT_EQ(TranscodeTools(tools(), dcodes(), {{250, 251}}),
              "T250 --> T251: T250 has no valid diameter");
    EXPECT_EQ(DumpTools(dcodes(), tools()), before);
    // SetUp removed the file, so an empty text means that neither refusal wrote to the report.
    EXPECT_EQ(ReportText(), "");
}

} // namespace

} // namespace kv
