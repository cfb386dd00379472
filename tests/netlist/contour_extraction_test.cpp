#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/blankouts.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "checks/drc/short_circuits_file.hpp"
#include "checks/run/dfm_windows.hpp"
#include "extraction_board.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "recorded_statements.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kv {
namespace {

using ContourExtractionTest = ExtractionBoardTest;

// The via joins the traces of both sides; the non-plated hole joins
// nothing; nets are numbered from the lower-left copper corner; the pad is
// an end point; the zero-size flash and the holes that lie on nothing keep
// no net.
TEST_F(ContourExtractionTest, ThreeNetsAsTheNoteSays) {
    const KEPT before = Kept();
    ASSERT_TRUE(ExtractContourNets(scope.job(), false, "Combine=True, NetCount=True"));
    EXPECT_NE(platform.StatusText().find("3 nets found"), std::string::npos)
        << platform.StatusText();
    EXPECT_TRUE(platform.BoxTexts().empty()) << "a script's result goes to the status bar only";
    const std::int32_t viaNet = 0 << 6;
    EXPECT_EQ(Words(1),
              (std::vector<std::int32_t>{kNoNet, (2 << 6) | kNetEndPointFlag, 1 << 6, viaNet}));
    EXPECT_EQ(Words(2), (std::vector<std::int32_t>{viaNet}));
    EXPECT_EQ(Words(3), (std::vector<std::int32_t>{kNoNet, viaNet}));
    EXPECT_EQ(Kept(), before);
}

// Options change what the run gives (and stay for the next run): without
// Combine the via joins nothing; with IdentifyMidpoints=Mask a pad outside every mask opening is
// no end point; without NetCount no count is told.
TEST_F(ContourExtractionTest, OptionsChangeTheNets) {
    const struct {
        const char* options;
        const char* told;
        std::int32_t padWord;
        std::int32_t lowerTraceWord;
    } cases[] = {
        {"Combine=False, IdentifyMidpoints=False, NetCount=True", "4 nets found",
         (3 << 6) | kNetEndPointFlag, 1 << 6},
        {"combine=True, identifymidpoints=Mask, NETCOUNT=True", "3 nets found", 2 << 6, 0},
        {"Combine=True, IdentifyMidpoints=False, NetCount=False", "Netlist finished Elapsed",
         (2 << 6) | kNetEndPointFlag, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(ExtractContourNets(scope.job(), false, c.options));
        EXPECT_NE(platform.StatusText().find(c.told), std::string::npos) << platform.StatusText();
        EXPECT_EQ(Words(1)[1], c.padWord);
        EXPECT_EQ(Words(2)[0], c.lowerTraceWord);
    }
}

// A run that stops, refused, failing after a board layer was stamped or
// cancelled by the user, leaves no element with a number and the D-codes
// and layers as they were.
TEST_F(ContourExtractionTest, AStoppedRunLeavesNoNumbers) {
    const KEPT before = Kept();
    const struct {
        const char* what;
        const char* options;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"refused option", "Adjacency=True", [] {},
         "The netlist extraction does not write adjacency data"},
        {"unknown option", "Colour=Red", [] {}, "Unknown netlist extraction option \"Colour\""},
        {"board layer 2 begins with a scratch layer", "",
         [] { WritableLayerDesc(2).cfg.state |= kLayerScratch; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const KEPT arranged = Kept();
        EXPECT_FALSE(ExtractContourNets(scope.job(), false, c.options));
        if (*c.message != 0) {
            ASSERT_FALSE(platform.BoxTexts().empty());
            EXPECT_NE(platform.BoxTexts().back().find(c.message), std::string::npos)
                << platform.BoxTexts().back();
        }
        for (const int layer : {1, 2, 3}) {
            for (const std::int32_t word : Words(layer)) {
                EXPECT_EQ(word, kNoNet) << "layer " << layer;
            }
        }
        EXPECT_EQ(Kept(), arranged);
    }
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerScratch);
    EXPECT_EQ(Kept(), before);

    ASSERT_TRUE(ExtractContourNets(scope.job(), false, ""));
    // Cancelled in a quick run, whose extraction is the first work to read
    // the key (a full run replaces custom pads first).
    platform.pump.abortKeysDuringWork = 1;
    EXPECT_THROW(ExtractContourNets(scope.job(), false, "Combine=False"), USER_CANCEL_EXCEPTION);
    for (const int layer : {1, 2, 3}) {
        for (const std::int32_t word : Words(layer)) {
            EXPECT_EQ(word, kNoNet) << "cancelled, layer " << layer;
        }
    }
    EXPECT_EQ(Kept(), before);
}

// Unless the run is quick, a custom pad of the outer copper is replaced by
// its outline as a polygon and a round pad before the run, both on the net
// of the copper under them, and the run is recorded as its statement.
TEST_F(ContourExtractionTest, CustomPadsAreReplacedBeforeAFullRun) {
    Shape(kCustomDCode, [] {
        DC_SHAPE shape = MakeShape(kShapeCustom, 0, 0);
        shape.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
        shape.custom->primitives = RectPrimitive(2000, 1000, {0, 0});
        shape.custom->primitiveCount = 1;
        UpdateCustomShapeExtent(shape);
        return shape;
    }());
    Flash(1, kCustomDCode, {30000, 0});
    RecountBankTopLayers(kAllBanks);
    RecordedMacroStatements recorded;
    SetFileServices(&recorded);
    const struct {
        const char* options;
        bool replaced;
    } cases[] = {{"Combine=False, NetCount=True", false}, {"Combine=True, NetCount=True", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        recorded.statements.clear();
        ASSERT_TRUE(ExtractContourNets(scope.job(), false, c.options)) << platform.StatusText();
        int customPads = 0;
        int polygons = 0;
        int withoutNet = 0;
        std::set<std::int32_t> padNets;
        for (const auto& [kind, shape, word] : Elements(1)) {
            customPads += kind == kFlash && shape == kShapeCustom ? 1 : 0;
            polygons += kind == kRegionKind ? 1 : 0;
            if (kind != kStraight) {
                withoutNet += word == kNoNet ? 1 : 0;
                if (word != kNoNet) {
                    padNets.insert(NetNumberOfWord(word));
                }
            }
        }
        EXPECT_EQ(customPads, c.replaced ? 0 : 1);
        EXPECT_EQ(polygons, c.replaced ? 1 : 0);
        // Only the zero-size flash lies on no net; the custom pad, or what
        // replaced it, lies on trace C's, the isolated pad on its own.
        EXPECT_EQ(withoutNet, 1);
        EXPECT_EQ(padNets.size(), 2U);
        ASSERT_EQ(recorded.statements.size(), 1U);
        EXPECT_EQ(recorded.statements[0].code, kMacroExtractNetlist);
        EXPECT_EQ(std::get<std::string>(recorded.statements[0].arguments.at(0)), "Contour");
    }
    SetFileServices(nullptr);
}

// A Lloyd Doyle run (the frame question answered Yes) lets the blankouts
// scratch the copper only when the settings say so; a plain run always
// does. A blankout over trace C takes its net away.
TEST_F(ContourExtractionTest, BlankoutsScratchALloydDoyleRunOnlyWhenAsked) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / FormatString("kv-blankouts-%d", ::getpid()))
            .string();
    std::filesystem::create_directories(folder);
    InstallBlankoutMask();
    AddBlankout({15000, -1000, 35000, 1000});
    SetBlankoutsShown(true);
    const std::string options =
        FormatString("Combine=True, NetCount=True, BaseFilename=%s/board", folder);
    const struct {
        bool lloydDoyle;
        bool scratchBit;
        const char* told;
    } cases[] = {
        {true, false, "3 nets found"},
        {true, true, "2 nets found"},
        {false, false, "2 nets found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatString("Lloyd Doyle %d, bit %d", c.lloydDoyle, c.scratchBit));
        const std::uint8_t bits = CamSettings().Get(settings::kImportOptions);
        CamSettings().Set(settings::kImportOptions,
                          static_cast<std::uint8_t>(c.scratchBit
                                                        ? bits | settings::kBlankoutsScratchBit
                                                        : bits & ~settings::kBlankoutsScratchBit));
        platform.boxes.answers.push_back(kv::platform::BoxAnswer::Yes);
        ASSERT_TRUE(ExtractContourNets(scope.job(), c.lloydDoyle, options.c_str()))
            << platform.StatusText();
        platform.boxes.answers.clear();
        EXPECT_NE(platform.StatusText().find(c.told), std::string::npos) << platform.StatusText();
    }
    DeleteAllBlankouts();
    SetBlankOutMaskSource(nullptr);
    std::filesystem::remove_all(folder);
}

// The navigator's points as the short-circuit file gives them.
class ShortCircuitPoints : public DfmWindows {
public:
    bool ReplaceNavigatorPoints(std::vector<lPOINT> given) override {
        points = std::move(given);
        return !points.empty();
    }
    std::vector<lPOINT> points;
};

// A net that joins pads named differently before the run is a short
// circuit: the export writes the first pad of each name into the ".sct"
// beside the net file, in the database's unit, and the navigator shows
// them; a run without such a net removes the earlier file.
TEST_F(ContourExtractionTest, PadsOfTwoNamesOnOneNetAreShortCircuits) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / FormatString("kv-shorts-%d", ::getpid()))
            .string();
    std::filesystem::create_directories(folder);
    ShortCircuitPoints navigator;
    SetDfmWindows(&navigator);
    Flash(1, kPadDCode, {0, 0});
    Flash(2, kPadDCode, {10000, 10000});
    Flash(1, kPadDCode, {20000, 0});
    RecountBankTopLayers(kAllBanks);
    const std::string options =
        FormatString("Combine=True, Export=True, NetCount=True, BaseFilename=%s/board", folder);
    const std::string shorts = folder + "/board.sct";
    const std::vector<lPOINT> named{{0, 0}, {10000, 10000}};
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "metric" : "inch");
        SetMetricDatabase(metric);
        NameFlash(1, {0, 0}, "GND");
        NameFlash(2, {10000, 10000}, "VCC");
        NameFlash(1, {20000, 0}, "SIG");
        navigator.points.clear();
        ASSERT_TRUE(ExtractContourNets(scope.job(), false, options.c_str()))
            << platform.StatusText();
        std::string text;
        ASSERT_TRUE(ReadSmallTextFile(shorts, text, 1 << 20));
        EXPECT_TRUE(text.starts_with(metric ? "Units: mm\n" : "Units: inch\n")) << text;
        EXPECT_EQ(ParseShortCircuitsFile(text), named) << text;
        EXPECT_EQ(navigator.points, named);

        // The names are gone with the last run: no short, no file.
        ASSERT_TRUE(ExtractContourNets(scope.job(), false, options.c_str()));
        EXPECT_FALSE(std::filesystem::exists(shorts));
        EXPECT_TRUE(std::filesystem::exists(folder + "/board.ipc"));
    }
    SetMetricDatabase(false);
    SetDfmWindows(nullptr);
    std::filesystem::remove_all(folder);
}

// The allegro board's own IPC-D-356 netlist.
constexpr const char* kAllegroNetlist = "allegro/08_057494d-ipc356.ipc";

class ContourExtractionSampleTest : public BoardTest {
protected:
    ContourExtractionSampleTest() {
        std::filesystem::create_directories(folder_);
        ReportFileName() = folder_ + "/report.txt";
        std::filesystem::remove(ReportFileName());
    }
    ~ContourExtractionSampleTest() override {
        ReportFileName().clear();
        std::filesystem::remove_all(folder_);
    }

    // The distinct nets of a net file's test records.
    static int NetsOfFile(const std::string& path) {
        std::ifstream in(path);
        std::set<std::string> nets;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("317") || line.starts_with("327")) {
                nets.insert(line.substr(3, 14));
            }
        }
        return static_cast<int>(nets.size());
    }
    static std::string ReportText() {
        std::ifstream in(ReportFileName());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder_ = (std::filesystem::temp_directory_path() /
                           FormatString("kv-contour-%d", static_cast<int>(::getpid())))
                              .string();
};

// The extraction matches the board's own IPC-D-356 netlist, and its net
// file read back as the REF gives exactly the nets it found.
TEST_F(ContourExtractionSampleTest, AllegroNetsMatchTheirNetlists) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string base = folder_ + "/allegro";
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own net file" : "the board's netlist");
        JobScope job;
        ASSERT_TRUE(ImportAllegroStack());
        SetMessageLevel(1);
        ASSERT_TRUE(ExtractContourNets(
            job.job(), false,
            FormatString("Combine=True, Export=%s, NetCount=True, BaseFilename=%s",
                         own ? "True" : "False", base)
                .c_str()))
            << platform.StatusText();
        EXPECT_NE(platform.StatusText().find(" nets found"), std::string::npos)
            << platform.StatusText();
        const std::string ref = own ? base + ".ipc" : SampleBoardPath(kAllegroNetlist);
        ASSERT_TRUE(ImportNetFile(job.job(), ref, ref, 40));
        EXPECT_EQ(RunNetCompare(job.job(), NetCompareMode::kCompare, DefaultCompareBoardLayers()),
                  0);
        const std::string report = ReportText();
        const std::size_t match = report.rfind("Nets match. ");
        ASSERT_NE(match, std::string::npos)
            << report.substr(report.size() > 600 ? report.size() - 600 : 0);
        if (own) {
            // Every net of the file has pads, so every NUT net is named.
            const int nuts = std::atoi(report.c_str() + match + 12);
            EXPECT_GT(nuts, 0);
            EXPECT_LE(nuts, NetsOfFile(ref));
            EXPECT_EQ(report.substr(match, report.find_first_of("\r\n", match) - match),
                      FormatString("Nets match. %d nets in NUT", nuts));
        }
    }
}

// A KiCad copper layer whose elements carry X2 net names, extracted alone
// without combining: no net joins two names, and no name is split over more
// nets than the copper islands that hold it (the islands found by a point
// query per element over the layer's own outlines).
TEST_F(ContourExtractionSampleTest, CharliewatchNetsKeepTheirX2Names) {
    KV_SKIP_WITHOUT_SAMPLES();
    JobScope job;
    const int layer = ImportSampleGerber("zero-length-lines/charliewatch-v2.panel-F_Cu.gbr");
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.type = 5;
    WritableLayerDesc(layer).cfg.bnum = 1;
    SetMessageLevel(1);
    std::map<const ELEMENT_RECORD*, std::string> names;
    std::vector<DBP> elements;
    VisitLayerEntryRegions(
        BankLayerEntry(kUnselectedBank, layer), true, false, false, [&](REGION* region) {
            ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                const std::int32_t word = *GetRecordNetWord(region->kind, &record);
                elements.push_back({region, &record});
                const std::string* name = NetNames().NameOf(NetNumberOfWord(word));
                if (IsNamedNetNumber(NetNumberOfWord(word)) && name) {
                    names[&record] = *name;
                }
            });
            return true;
        });
    ASSERT_GT(names.size(), 100U);

    GRP_QT islands(1U, true);
    ASSERT_TRUE(GenerateBoardLayerOutlines(islands, 1));
    islands.FlattenTree();
    islands.BuildTree();
    ASSERT_TRUE(ExtractContourNets(job.job(), false, "Combine=False, NetCount=True"))
        << platform.StatusText();

    std::map<std::int32_t, std::set<std::string>> namesOfNet;
    std::map<std::string, std::set<std::int32_t>> netsOfName;
    std::map<std::string, std::set<const void*>> islandsOfName;
    for (const DBP& element : elements) {
        const auto named = names.find(element.element);
        if (named == names.end() || named->second == "N/C") {
            continue;
        }
        const std::int32_t net =
            NetNumberOfWord(*GetRecordNetWord(element.region->kind, element.element));
        if (net >= 0) {
            namesOfNet[net].insert(named->second);
            netsOfName[named->second].insert(net);
        }
        const lPOINT at = GetElementAnchor(element);
        if (const GRP_QT_ENTRY* island = FindGroupContainingPoint(islands.Root(), at.x, at.y)) {
            islandsOfName[named->second].insert(island);
        }
    }
    ASSERT_FALSE(namesOfNet.empty());
    for (const auto& [net, joined] : namesOfNet) {
        EXPECT_EQ(joined.size(), 1U)
            << "net " << net << " joins " << *joined.begin() << " and " << *joined.rbegin();
    }
    for (const auto& [name, nets] : netsOfName) {
        EXPECT_LE(nets.size(), islandsOfName[name].size()) << name;
    }
}

} // namespace
} // namespace kv
