/*
 * Imports two netlists as IPC-356 text into one job, the NUT from layer 1 and the REF from layer
 * 10, runs the compare and checks its result, its report and its errors record. Pads pair up by
 * position, and from these pairs each NUT net is mapped to REF nets: several REF nets on one NUT
 * net make a short, several NUT nets on one REF net an open. The options, the display units and
 * the report file name are global, so the fixture sets them up and puts them back. Both netlists
 * must be loaded before a compare.
 */
#include "../board/board_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "ipc356_pads.hpp"
#include "job/file/job_side_state.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/compare/compare_options.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kv {
namespace {

// Layers 1 to 9 hold the NUT; NutNets relies on this bound to leave the REF out.
constexpr int kRefStart = 10;

using PAD = NETLIST_PAD;

// The REF of the fixtures: nets A, B and C, two pads each.
const std::initializer_list<PAD> kRef = {{"A", 10, 10}, {"A", 20, 10}, {"B", 30, 10},
                                         {"B", 40, 10}, {"C", 50, 10}, {"C", 60, 10}};

class NetCompareTest : public BoardTest {
protected:
    // The report is removed because the folder name depends on the process only, so an earlier
    // test of the same run may have left one there. The options are saved before a test can change
    // them, and the display units are bound to a member that starts as mils.
    NetCompareTest() {
        std::filesystem::create_directories(folder_);
        ReportFileName() = folder_ + "/report.txt";
        std::filesystem::remove(ReportFileName());
        options_ = NetCompareOptions();
        BindDisplayUnits(&units_);
        SetDisplayUnits(units_);
    }
    // The units must be unbound here, since they point at a member that ends with the fixture.
    // Restoring the options lets tests set bits and tolerance freely without affecting the next
    // one.
    ~NetCompareTest() override {
        BindDisplayUnits(nullptr);
        SetDisplayUnits(kUnitsInch);
        NetCompareOptions() = options_;
        ReportFileName().clear();
    }

    // The NUT at layer 1, the REF from kRefStart.
    void Load(std::initializer_list<PAD> nut, std::initializer_list<PAD> ref) {
        ASSERT_TRUE(Import("nut.ipc", Ipc356PadsText(nut), 1));
        ASSERT_TRUE(Import("ref.ipc", Ipc356PadsText(ref), kRefStart));
    }
    // Writes the text to the test folder in binary, so line ends stay as given, and imports it
    // from there. The bare file name goes along as the name that the report later shows, as in
    // "(ref.ipc)".
    bool Import(const std::string& name, const std::string& text, int layer) {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return ImportNetFile(CurrentJob(), path, name, layer);
    }
    // Gives the number of errors found, 0 for matching nets, or -1 when the run stops before it
    // can compare.
    std::int32_t Compare(NetCompareMode mode = NetCompareMode::kCompare) {
        return RunNetCompare(CurrentJob(), mode, DefaultCompareBoardLayers());
    }
    // The report's body: from the mapped nets' heading to the closing rule.
    static std::string ReportBody() {
        // Searching from the end picks the last run if the file holds several. The cut keeps the
        // line break before the rule but not the rule. Without a rule, end + 1 wraps to 0 and the
        // length becomes huge, so substr takes everything up to the end; without the heading the
        // whole text is returned, which makes a failed check readable.
        const std::string all = ReportText();
        const std::size_t at = all.rfind("*** Mapped nets");
        const std::size_t end = all.rfind("\n-----");
        return at == std::string::npos ? all : all.substr(at, end + 1 - at);
    }
    // Lines end in "\n" here, whatever the report file writes.
    static std::string ReportText() {
        std::ifstream in(ReportFileName());
        std::ostringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        std::erase(all, '\r');
        return all;
    }
    // The net texts of the flashes of the layers below the REF start.
    static std::vector<std::string> NutNets() {
        // One entry per flash, not per net, so the list also shows how many pads carry each name.
        // It is sorted at the end so that the order of layers and records does not matter.
        std::vector<std::string> nets;
        for (int layer = 1; layer < kRefStart; ++layer) {
            VisitLayerEntryRegions(
                CurrentJob().board.banks[0].entries[static_cast<std::size_t>(layer)], false, true,
                false, [&](REGION* region) {
                    ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                        if (const std::int32_t* word = GetRecordNetWord(region->kind, &record)) {
                            nets.push_back(FormatNetWord(*word));
                        }
                    });
                    return true;
                });
        }
        std::sort(nets.begin(), nets.end());
        return nets;
    }

private:
    // The process number keeps test processes that run at the same time out of each other's files.
    std::string folder_ = (std::filesystem::temp_directory_path() /
                           FormatString("kv-net-compare-%d", static_cast<int>(::getpid())))
                              .string();
    NET_COMPARE_OPTIONS options_;
    std::int8_t units_ = kUnitsMil;
};

// The clean case: no error is counted and no errors record is kept. The mapping lists C before A
// because nets are listed from the last one read to the first.
TEST_F(NetCompareTest, TheSameNetlistOnBothSidesMatches) {
    Load(kRef, kRef);
    EXPECT_EQ(Compare(), 0);
    EXPECT_EQ(ReportBody(), "*** Mapped nets (NUT: REF) ***\n C: C\n B: B\n A: A\n\n"
                            "Nets match. 3 nets in NUT\n");
    EXPECT_NE(ReportText().find("REF layers start at layer 10 (ref.ipc)"), std::string::npos);
    EXPECT_EQ(CurrentNetCompareErrors(CurrentJob()), nullptr);
}

// NUT nets that join REF nets are shorts, listed by ascending match count;
// "(s)" only from three REF nets on. Ids ascend: names read later come first.
TEST_F(NetCompareTest, ANutNetOnSeveralRefNetsIsAShort) {
    // The REF nets have different pad counts, A 3, B 2 and C 4, so the order by match count is
    // plain. In the case "three" the list "A B A C" is the NUT net A followed by the REF nets B
    // (2), A (3) and C (4).
    const std::initializer_list<PAD> ref = {{"A", 10, 10}, {"A", 20, 10}, {"A", 25, 10},
                                            {"B", 30, 10}, {"B", 40, 10}, {"C", 50, 10},
                                            {"C", 60, 10}, {"C", 70, 10}, {"C", 80, 10}};
    const struct {
        const char* what;
        std::initializer_list<PAD> nut;
        std::string body;
    } cases[] = {
        {"two",
         {{"A", 10, 10},
          {"A", 20, 10},
          {"A", 25, 10},
          {"A", 30, 10},
          {"A", 40, 10},
          {"C", 50, 10},
          {"C", 60, 10},
          {"C", 70, 10},
          {"C", 80, 10}},
         "*** Mapped nets (NUT: REF) ***\n C: C\n"
         " A: **ERROR** Short found.\n     Check following nets: A B A\n\nOne error\n"},
        {"three",
         {{"A", 10, 10},
          {"A", 20, 10},
          {"A", 25, 10},
          {"A", 30, 10},
          {"A", 40, 10},
          {"A", 50, 10},
          {"A", 60, 10},
          {"A", 70, 10},
          {"A", 80, 10}},
         "*** Mapped nets (NUT: REF) ***\n"
         " A: **ERROR** Short(s) found.\n     Check following nets: A B A C\n\nOne error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JobScope job;
        // The report of the case before is dropped, so the body checked below can only come from
        // this run.
        std::filesystem::remove(ReportFileName());
        Load(c.nut, ref);
        EXPECT_EQ(Compare(), 1);
        EXPECT_EQ(ReportBody(), c.body);
        const NETCMP_ERRORS* errors = CurrentNetCompareErrors(CurrentJob());
        ASSERT_NE(errors, nullptr);
        ASSERT_EQ(errors->errors.size(), 1U);
        EXPECT_EQ(errors->errors[0].kind, NetCompareErrorKind::kShort);
        // The NUT was loaded from pads alone, so there is no draw that could be named as the
        // cause.
        EXPECT_TRUE(errors->errors[0].causes.empty());
    }
}

// REF net A has four pads, two on A1 and two on A2. Both NUT nets still appear in the mapping, and
// the open counts as one error however many NUT nets share the REF net.
TEST_F(NetCompareTest, TwoNutNetsOnOneRefNetAreAnOpen) {
    Load({{"A1", 10, 10}, {"A1", 20, 10}, {"A2", 25, 10}, {"A2", 35, 10}},
         {{"A", 10, 10}, {"A", 20, 10}, {"A", 25, 10}, {"A", 35, 10}});
    EXPECT_EQ(Compare(), 1);
    EXPECT_EQ(ReportBody(), "*** Mapped nets (NUT: REF) ***\n A2: A\n A1: A\n"
                            "\n **ERROR** Open(s) found\n"
                            "List is of the form: NUT nets : corresponding REF net\n"
                            " A2 A1: A\n\nOne error\n");
}

TEST_F(NetCompareTest, MapNutRenamesTheNutNetsUnlessAShortStopsIt) {
    Load({{"N1", 10, 10},
          {"N1", 20, 10},
          {"N2", 30, 10},
          {"N2", 40, 10},
          {"N3", 50, 10},
          {"N3", 60, 10}},
         kRef);
    // Mapping N1, N2 and N3 to A, B and C rewrites the net of all six NUT pads, which is the count
    // in the report.
    EXPECT_EQ(Compare(NetCompareMode::kMapNUT), 0);
    EXPECT_NE(ReportText().find("Net info of 6 elements changed"), std::string::npos);
    EXPECT_EQ(NutNets(), (std::vector<std::string>{"A", "A", "B", "B", "C", "C"}));

    const JobScope job;
    // N1 now lies on REF A at 10 and 20 and on REF B at 30, a short that leaves no single name for
    // it. The names are taken before the run to show that the refusal comes before any pad is
    // renamed.
    Load({{"N1", 10, 10}, {"N1", 20, 10}, {"N1", 30, 10}, {"N2", 40, 10}}, kRef);
    const std::vector<std::string> before = NutNets();
    EXPECT_EQ(Compare(NetCompareMode::kMapNUT), -1);
    EXPECT_EQ(LastErrorNumber(), 161);
    EXPECT_EQ(NutNets(), before);
}

// Overlapping REF pads of different nets stop the run; N/C ones do not.
TEST_F(NetCompareTest, StackedRefPadsOfDifferentNetsStopTheRun) {
    // A and B share the place (10, 10). Each has a second pad elsewhere, so neither counts as N/C
    // and the conflict is real.
    Load(kRef, {{"A", 10, 10}, {"A", 20, 10}, {"B", 10, 10}, {"B", 40, 10}});
    EXPECT_EQ(Compare(), -1);
    EXPECT_NE(ReportBody().find(" **ERROR** REF netlist is inconsistent.\nStacked elements"),
              std::string::npos)
        << ReportText();
    EXPECT_NE(ReportText().find("Aborted"), std::string::npos);

    const JobScope job;
    // Single-place nets are N/C.
    Load(kRef, {{"A", 10, 10}, {"A", 20, 10}, {"P", 60, 10}, {"Q", 60, 10}});
    EXPECT_GE(Compare(), 0);
}

// A run discards the errors record of the one before, even when it fails
// early; when nothing matches, one error is counted and no record kept.
TEST_F(NetCompareTest, NoErrorsRecordOutlivesTheNextRun) {
    Load({{"A", 10, 10}, {"A", 20, 10}, {"A", 30, 10}, {"A", 40, 10}}, kRef);
    int closed = 0;
    NetCompareBrowser().close = [&] { ++closed; };
    EXPECT_EQ(Compare(), 1);
    ASSERT_NE(CurrentNetCompareErrors(CurrentJob()), nullptr);
    // Without a REF start the next run cannot begin, which makes it the early failure: it must
    // still drop the record of the short found above.
    ClearREFStart();
    EXPECT_EQ(Compare(), -1);
    EXPECT_EQ(LastErrorNumber(), 162);
    EXPECT_EQ(CurrentNetCompareErrors(CurrentJob()), nullptr);
    // Each of the two runs closes the browser once, the failing one included.
    EXPECT_EQ(closed, 2);
    // The callback holds a reference to the local counter, so it must go before the test ends.
    NetCompareBrowser().close = nullptr;

    const JobScope job;
    NetCompareOptions().bits |= kFlagOnlyNUT;
    // The NUT pads at 15 and 35 lie between the REF pads at 10, 20, 30 and 40, so no pair is found
    // at all.
    Load({{"A", 15, 10}, {"A", 35, 10}}, kRef);
    EXPECT_EQ(Compare(), 1);
    EXPECT_NE(ReportBody().find("\nCould not match the nets."), std::string::npos);
    EXPECT_EQ(CurrentNetCompareErrors(CurrentJob()), nullptr);
}

// A NUT draw joining the pads of two REF nets is the short's possible cause.
TEST_F(NetCompareTest, ADrawAcrossTwoRefNetsIsThePossibleCause) {
    Load({{"A", 10, 10}, {"A", 20, 10}, {"A", 30, 10}, {"A", 40, 10}}, kRef);
    REGION* flashes = nullptr;
    int layer = 1;
    // The step runs once more after the flashes are found, so the layer they lie on is layer - 1
    // from here on: found on layer 1, the loop ends with layer at 2.
    for (; layer < kRefStart && flashes == nullptr; ++layer) {
        VisitLayerEntryRegions(CurrentJob().board.banks[0].entries[static_cast<std::size_t>(layer)],
                               false, true, false, [&](REGION* region) {
                                   flashes = region->kind == kFlash ? region : flashes;
                                   return true;
                               });
    }
    ASSERT_NE(flashes, nullptr);
    std::vector<lPOINT> points;
    for (ELEMENT_RECORD* r = flashes->records; r != nullptr; r = r->next) {
        points.push_back(static_cast<FLASH_RECORD*>(r)->point);
    }
    // Sorted by x, points 1 and 2 are the pads at 20 and 30, the last of REF net A and the first
    // of B. Record order is not relied on.
    std::sort(points.begin(), points.end(), [](lPOINT a, lPOINT b) { return a.x < b.x; });
    const std::int32_t net = static_cast<FLASH_RECORD*>(flashes->records)->net;
    REGION* draws = OpenRegion({kUnselectedBank, layer - 1, 0}, kStraight, flashes->dcode);
    ASSERT_TRUE(AddStraightElement({points[1], points[2]}));
    // The draw takes the net word of the pads, so that it belongs to the shorted NUT net and can
    // be considered as its cause.
    static_cast<STRAIGHT_RECORD*>(draws->records)->net = net;

    EXPECT_EQ(Compare(), 1);
    const NETCMP_ERRORS* errors = CurrentNetCompareErrors(CurrentJob());
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->errors[0].causes.size(), 1U);
    const ERROR_CAUSE& cause = errors->errors[0].causes[0];
    EXPECT_EQ(cause.element.kind, kStraight);
    EXPECT_EQ(CauseText(cause), "B...A");
    EXPECT_NE(ReportBody().find("\n     Possible cause: " + CauseElementText(cause) + "\n"),
              std::string::npos)
        << ReportBody();
}

// Centres within the tolerance match; with tolerance 0 only concentric pads.
TEST_F(NetCompareTest, PadCentresMatchWithinTheTolerance) {
    // Both pads are off by 0.01, which a tolerance of 1 mil accepts and a tolerance of 0 does not.
    // The result of the compare is left unchecked, as the two cases differ in it.
    const std::initializer_list<PAD> nut = {{"A", 10.01, 10}, {"A", 20.01, 10}};
    for (const double mils : {1.0, 0.0}) {
        SCOPED_TRACE(mils);
        const JobScope job;
        NetCompareOptions().tolerance = DIM_UNITS(mils, kUnitsMil);
        Load(nut, kRef);
        Compare();
        EXPECT_NE(ReportBody().find(mils > 0 ? " A: A\n" : "Could not match"), std::string::npos)
            << ReportBody();
    }
}

// With MismatchedNCs: a connected NUT net on N/C REF pads is an N/C short;
// N/C NUT pads on a connected REF net are an N/C open, "..." from two pads.
TEST_F(NetCompareTest, NoConnectMismatchesAreReportedWhenAsked) {
    NetCompareOptions().bits |= kMismatchedNCs;
    // P, Q and S have one pad each and so are N/C. S lies on REF C, P and Q both on REF B, while D
    // is a connected net on two N/C pads.
    Load({{"A", 10, 10},
          {"A", 20, 10},
          {"P", 30, 10},
          {"Q", 40, 10},
          {"S", 50, 10},
          {"D", 70, 10},
          {"D", 80, 10}},
         {{"A", 10, 10},
          {"A", 20, 10},
          {"B", 30, 10},
          {"B", 40, 10},
          {"B", 45, 10},
          {"C", 50, 10},
          {"C", 60, 10},
          {"N/C", 70, 10},
          {"N/C", 80, 10}});
    Compare();
    const std::string body = ReportBody();
    EXPECT_NE(body.find(" D: **ERROR** N/C short: N/C\n"), std::string::npos) << body;
    const std::size_t opens = body.find("\n\nOpen N/Cs in NUT:\n S: C  ");
    ASSERT_NE(opens, std::string::npos) << body;
    // The heading with its line breaks is 20 characters long, so opens + 22 lies within the S line
    // and the next break is the end of that line. S has one pad and no "..."; the line after it,
    // for Q and P, has two pads and must end in "...".
    const std::size_t second = body.find('\n', opens + 22);
    EXPECT_EQ(body.substr(opens, second - opens).find("..."), std::string::npos) << body;
    EXPECT_EQ(body.substr(second + 1, 9), " Q P: B  ") << body;
    EXPECT_EQ(body.substr(body.find('\n', second + 1) - 3, 3), "...") << body;
}

TEST_F(NetCompareTest, ABadScriptOptionsTextChangesNothing) {
    Load(kRef, kRef);
    const NET_COMPARE_OPTIONS before = NetCompareOptions();
    // The last two texts begin with a valid option and fail later: one at a key without a value,
    // one at an unknown key. Unchanged bits show that nothing is applied until the whole text has
    // been read.
    for (const char* options : {"", "FlagOnlyNUT=True, Use", "FlagOnlyNUT=True, Nothing=True"}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(NetCompareFromScript(CurrentJob(), "All", options, 0), -1);
        EXPECT_EQ(LastErrorNumber(), 136);
        EXPECT_EQ(NetCompareOptions().bits, before.bits);
    }
    // A shortened key in lower case and a value in brackets are accepted, and the bit stays set
    // after the run.
    EXPECT_EQ(NetCompareFromScript(CurrentJob(), "All", "mism=(yes)", 0), 0);
    EXPECT_EQ(NetCompareOptions().bits, before.bits | kMismatchedNCs);
}

TEST_F(NetCompareTest, SampleNetlistsMatchThemselves) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const char* sample :
         {"allegro-2/MinnowMax_RevA1_IPC356A.ipc", "allegro/08_057494d-ipc356.ipc"}) {
        SCOPED_TRACE(sample);
        const JobScope job;
        const std::string path = SampleBoardPath(sample);
        ASSERT_TRUE(ImportNetFile(CurrentJob(), path, path, 1));
        // The same file serves as REF, placed at layer 40 so that the NUT has layers 1 to 39 to
        // itself.
        ASSERT_TRUE(ImportNetFile(CurrentJob(), path, path, 40));
        EXPECT_EQ(Compare(), 0);
        const std::string text = ReportText();
        EXPECT_NE(text.rfind("Nets match. "), std::string::npos) << text.substr(text.size() - 300);
    }
}

} // namespace
} // namespace kv
