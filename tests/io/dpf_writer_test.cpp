/*
 * Each test here builds a small board in the current job, exports it with ExportDPF and compares
 * the written text with the expected lines. Elements are added by calls that follow OpenRegion, or
 * come from a short Gerber text, and land on layer 1 unless a test says otherwise. The fixture's
 * Dpf runs the export and reads out.dpf back, and Body drops the head so that tests see just
 * apertures and commands. The job is shared state, so a test that needs a second board opens a
 * JobScope and sets inch units again. The last test goes through the export driver instead, with
 * the files of a sample board.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/text/format.hpp"
#include "geometry/records/poly_builder.hpp"
#include "gerber_fixture.hpp"
#include "io/dpf/dpf_line.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_options.hpp"
#include "io/export/export_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kv::dpf_writer_test {
namespace {

// One inch in database units once the job is set to inch. A length of 100000 is therefore 0.01 in
// the written file.
constexpr std::int32_t kInch = 10000000;

// Splits at each CR LF and drops the line ends. An empty text gives no lines, and text after the
// last line end is not returned but fails the test.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The condition sets end before the body reads it, and the step of two passes over both
    // characters of the line end.
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    // Here at stands just behind the last CR LF, which is the end of the text only if the last
    // line was finished.
    EXPECT_EQ(at, text.size()) << "the text ends inside a line";
    return lines;
}

// An inch job; layer 1 written as one DPF file in inch units.
class DpfWriterTest : public GerberReaderTest {
protected:
    // The unit choice belongs to the job, not to the fixture, so it does not carry over to a
    // JobScope opened inside a test.
    DpfWriterTest() { SetMetricDatabase(false); }

    // A path that is not empty puts all layers into one file, and its extension is replaced:
    // out.gbr is written as out.dpf. With an empty path the names come from the layers instead.
    DPF_REQUEST Request(std::vector<int> layers = {1}) const {
        return {.layers = std::move(layers), .folder = root, .path = "out.gbr"};
    }
    // Overwriting is confirmed beforehand, so a test may export several times without a question
    // being asked. The checks are EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    std::string Dpf(const DPF_REQUEST& request) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        std::vector<std::string> written;
        EXPECT_TRUE(ExportDPF(run, request, written));
        EXPECT_EQ(written, std::vector<std::string>{root + "/out.dpf"});
        return Read(root + "/out.dpf");
    }
    // The lines after the head.
    std::vector<std::string> Body(const DPF_REQUEST& request) {
        std::vector<std::string> lines = Lines(Dpf(request));
        // The head is three lines: units with extent, program text and date. The minimum keeps the
        // erase within the vector when fewer lines were written, so a failed export shows up as a
        // failed comparison.
        lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(3, std::ssize(lines)));
        return lines;
    }
    std::vector<std::string> Body() { return Body(Request()); }

    // A D-code of the shape with one flash at the point on layer 1.
    static void AddPad(std::int32_t number, const DC_SHAPE& shape, lPOINT at) {
        // The shape has to be set first because the region refers to the D-code by its index,
        // which is looked up by number on the next line. A failed ASSERT leaves just this helper,
        // not the calling test.
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(number));
        ASSERT_TRUE(AddFlashElement(at));
    }
};

TEST_F(DpfWriterTest, TwoConnectedDrawsGiveTheFiveLinesOfTheExample) {
    // The width of a hundredth of an inch is what the aperture record further down shows as 0.01.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, kInch / 100, 0)));
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(10));
    ASSERT_TRUE(AddStraightElement({{0, 0}, {kInch, 0}}));
    ASSERT_TRUE(AddStraightElement({{kInch, 0}, {kInch, kInch / 2}}));
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    // The expected box comes from the board's own extent, so the test fixes no numbers for it and
    // checks just that the head agrees.
    const lRECT box = GetLayerSetExtent(one, true, false);
    // Six decimals with trailing zeros trimmed: 10000000 becomes 1 and 5000000 becomes 0.5.
    const auto inch = [](std::int32_t v) { return FormatNumberTrimmed(v / 1e7, 6); };
    const std::vector<std::string> lines = Lines(Dpf(Request()));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "U=INCH X" + inch(box.minx) + "," + inch(box.maxx) + "Y" + inch(box.miny) +
                            "," + inch(box.maxy));
    EXPECT_EQ(lines[1], ";" + FormatOutputByText());
    // The date changes from run to run, so its form alone is checked: weekday, month, day, time
    // and year, where the day may be padded with a blank or a zero.
    EXPECT_TRUE(std::regex_match(
        lines[2],
        std::regex(";[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] \\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << lines[2];
    EXPECT_EQ(lines[3], "A10=C,0.01");
    // Whichever way the chain is stored, it is one move and two draws.
    EXPECT_TRUE(lines[4] == " M0,0 D1,0 D1,0.5" || lines[4] == " M1,0.5 D1,0 D0,0") << lines[4];
}

// The name serves the failure messages, and record is the complete first body line expected for
// the shape.
struct SHAPE_CASE {
    const char* name;
    DC_SHAPE shape;
    const char* record;
};

// Takes and returns the shape by value so that it can stand inside the case table. For a rounded
// rectangle data is the corner radius: 100000 is written as R=0.01.
DC_SHAPE WithData(DC_SHAPE shape, std::uint32_t data) {
    shape.data = data;
    return shape;
}

// Lengths are in database units while the angle is in degrees. The outer size 800000, inner 600000
// and second size 100000 become 0.08, 0.06 and 0.01, and then 4 and 45 follow unscaled.
DC_SHAPE Thermal() {
    DC_SHAPE shape = MakeShape(kShapeThermal, 800000, 100000);
    shape.thermal = std::make_unique<THERMAL_BLOCK>();
    shape.thermal->inner = 600000;
    shape.thermal->cutCount = 4;
    shape.thermal->angle = 45;
    return shape;
}

TEST_F(DpfWriterTest, ApertureRecordsFollowTheShapeKinds) {
    // Expected sizes are the shape's sizes divided by 1e7. The obround of 600000 by 300000 gets
    // half of 300000 as its radius, 0.015. A polygon aperture and a rectangle without width both
    // give a circle of size 0, and their flash is still written.
    const SHAPE_CASE cases[] = {
        {"round", MakeShape(kShapeRound, 1000000, 0), "A10=C,0.1"},
        {"round with a hole", MakeShape(kShapeRound, 500000, 200000), "A10=D,0.05,0.02"},
        {"square", MakeShape(kShapeSquare, 500000, 0), "A10=S,0.05"},
        {"square with a hole", MakeShape(kShapeSquare, 500000, 200000), "A10=D,0.05,0.02,SR"},
        {"rectangle", MakeShape(kShapeRect, 600000, 300000), "A10=R,0.06,0.03"},
        {"obround: half the smaller side", MakeShape(kShapeObround, 600000, 300000),
         "A10=BOX,0.06,0.03,R=0.015"},
        {"rounded rectangle: its corner radius",
         WithData(MakeShape(kShapeRoundRect, 600000, 400000), 100000), "A10=BOX,0.06,0.04,R=0.01"},
        {"thermal: the cut count as an integer", Thermal(), "A10=THERMAL,0.08,0.06,0.01,4,45,RS"},
        {"tool", MakeShape(kShapeTool, 300000, 0), "A10=C,0.03"},
        {"octagon", MakeShape(kShapeOctagon, 300000, 0), "A10=O,0.03"},
        {"polygon", MakeShape(kShapePolygon, 300000, 0), "A10=C,0"},
        {"zero size", MakeShape(kShapeRect, 0, 300000), "A10=C,0"},
    };
    for (const SHAPE_CASE& c : cases) {
        // D-code 10 and layer 1 are used again by each case, so each needs a job of its own, or
        // the pads of earlier cases would add lines to the body.
        const JobScope job;
        SetMetricDatabase(false);
        AddPad(10, c.shape, {kInch, 0});
        const std::vector<std::string> body = Body();
        // One record and one flash. This must be an ASSERT because the next checks index both
        // lines.
        ASSERT_EQ(body.size(), 2u) << c.name;
        EXPECT_EQ(body[0], c.record) << c.name;
        EXPECT_EQ(body[1], " F1,0") << c.name;
    }
}

TEST_F(DpfWriterTest, ARotatedApertureIsWrittenAsItsPolygons) {
    // The last argument turns the rectangle by 30 degrees. Unturned, the same sizes would give a
    // plain R record.
    AddPad(10, MakeShape(kShapeRect, 600000, 300000, 30), {0, 0});
    const std::vector<std::string> body = Body();
    ASSERT_GE(body.size(), 4u);
    // The record opens a bracket, the polygon stands on a line of its own, and the closing bracket
    // comes before the flash that uses the aperture.
    EXPECT_EQ(body[0], "A10=COMPLEX,(");
    // One polygon: a move, four edges back to the start.
    EXPECT_TRUE(
        std::regex_match(body[1], std::regex(" M[-0-9.]+,[-0-9.]+( D[-0-9.]+,[-0-9.]+){4}")))
        << body[1];
    EXPECT_EQ(body[2], ")");
    EXPECT_EQ(body[3], " F0,0");
}

TEST_F(DpfWriterTest, NamedNetsAreNumberedAboveTheNumberedOnes) {
    // Below the three reserved ids.
    ASSERT_EQ(NetNames().FindOrAdd("VCC"), -4);
    // Ids of named nets count downwards, so the second name gets -5. In the file they appear as
    // 104 and 105, which is 100 minus the id and lies above 57, the one numbered net used here.
    ASSERT_EQ(NetNames().FindOrAdd("GND"), -5);
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0)));
    REGION* pads = OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    for (const std::int32_t x : {0, kInch, 2 * kInch}) {
        ASSERT_TRUE(AddFlashElement({x, 0}));
    }
    // By x: GND, net 57, no net.
    const std::int32_t nets[] = {-5 * 64, 57 * 64, kNoNet};
    for (ELEMENT_RECORD* e = pads->records; e != nullptr; e = e->next) {
        auto& flash = static_cast<FLASH_RECORD&>(*e);
        // The index comes from the position, 0, 1 or 2 inches, so the test does not depend on the
        // order in which the region links its records.
        flash.net = nets[flash.point.x / kInch];
    }
    // From here on new elements go to this region, so the flashes have to be complete before it is
    // opened.
    REGION* draws = OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(10));
    ASSERT_TRUE(AddStraightElement({{0, kInch}, {kInch, kInch}}));
    static_cast<STRAIGHT_RECORD&>(*draws->records).net = -4 * 64;
    DPF_REQUEST request = Request();
    request.options |= kDpfNetlistInfo;
    const std::string text = Dpf(request);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "N104,name=\"VCC\"");
    EXPECT_EQ(lines[4], "N105,name=\"GND\"");
    for (const char* command : {" N105 F0,0", " N57 F1,0", " F2,0"}) {
        EXPECT_NE(text.find(command), std::string::npos) << command << "\n" << text;
    }
    // The search above would also find " F2,0" behind a net number. This check makes sure that
    // none is written for the flash without a net.
    EXPECT_FALSE(std::regex_search(text, std::regex("N[0-9]+ F2,0"))) << text;
    EXPECT_NE(text.find(" N104 M"), std::string::npos) << text;
    // Without the option no net is written.
    for (const std::string& line : Body()) {
        EXPECT_EQ(line.find(" N"), std::string::npos) << line;
    }
}

// Absolute coordinates with leading zeros omitted, two integer and five decimal digits, in inches:
// X100000 is 1 inch.
const char* const kInchHead = "%FSLAX25Y25*%\n%MOIN*%\n";

TEST_F(DpfWriterTest, BlocksAreDefinedOnceAndSteppedColumnByColumnInSerpentineOrder) {
    // Two columns 0.5 apart and three rows 0.3 apart, with one flash at (1, 1) as the content.
    ASSERT_TRUE(
        Import(std::string(kInchHead) +
               "%ADD10C,0.01*%\n%SRX2Y3I0.5J0.3*%\nD10*\nX100000Y100000D03*\n%SR*%\nM02*\n"));
    // The block holds its aperture and the flash at its own place. The steps are offsets from
    // there: the first column runs up from 0 to 0.6 and the second, at 0.5, runs back down, which
    // gives six steps.
    EXPECT_EQ(Body(), (std::vector<std::string>{"A100001=BLOCK,(", "A10=C,0.01", " F1,1", ")",
                                                ";***Steps for A100001",
                                                " F0,0 F0,0.3 F0,0.6 F0.5,0.6 F0.5,0.3 F0.5,0",
                                                ";***End of steps for A100001"}));

    const JobScope job;
    SetMetricDatabase(false);
    // One block inside another: the outer repeats twice in x by 1 inch, the inner twice in y by
    // 0.5. The inner block has to be closed before the outer one.
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\n%SRX2Y1I1J0*%\n%SNX1Y2I0J0.5*%\n"
                       "X100000Y100000D03*\n%SNX0Y0*%\n%SR*%\nM02*\n"));
    // The inner definition and its steps stand inside the brackets of the outer block, and the
    // outer steps follow after its closing bracket. The aperture is defined where it is used, in
    // the innermost block.
    EXPECT_EQ(Body(), (std::vector<std::string>{"A100001=BLOCK,(", "A100002=BLOCK,(", "A10=C,0.01",
                                                " F1,1", ")", ";***Steps for A100002",
                                                " F0,0 F0,0.5", ";***End of steps for A100002", ")",
                                                ";***Steps for A100001", " F0,0 F1,0",
                                                ";***End of steps for A100001"}));
}

TEST_F(DpfWriterTest, LongRunsBreakBetweenCommandsAfterAHundredCharacters) {
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0)));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    for (std::int32_t i = 0; i < 200; ++i) {
        // The uneven factors give coordinates with many digits and a minus sign in y, so the 200
        // commands fill many lines of differing length.
        ASSERT_TRUE(AddFlashElement({i * 123457, -i * 7654}));
    }
    POLY_BUILDER builder(nullptr);
    // A polygon of 90 corners on a circle of 1 inch radius, long enough for its contour to need
    // several lines as well.
    for (int i = 0; i < 90; ++i) {
        const double a = i * 2 * 3.14159265358979 / 90;
        builder.AddPoint(static_cast<std::int32_t>(std::lround(kInch * std::cos(a))),
                         static_cast<std::int32_t>(std::lround(kInch * std::sin(a))));
    }
    // A region polygon is drawn without an aperture, hence the D-code index 0.
    OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 0);
    ASSERT_TRUE(AddRegionElement(new lPOLYGROUP(builder.ToPoly(0))));
    const std::regex commands("( [FMD]-?[0-9.]+,-?[0-9.]+)+");
    int flashes = 0;
    int vertices = 0;
    // The line is copied because the contour's prefix is cut off before the match.
    for (std::string line : Body()) {
        if (line.starts_with("A100000=CONTOUR")) {
            // The prefix "A100000=CONTOUR" is 15 characters long, and the polygon's commands
            // follow it on the same line.
            line.erase(0, 15);
        }
        if (line.starts_with("A")) {
            continue;
        }
        ASSERT_TRUE(std::regex_match(line, commands)) << line;
        // A line is broken before a command, never inside one, so the line as a whole may pass the
        // limit while its last command must begin within it.
        const std::size_t last = line.rfind(' ');
        EXPECT_LE(last, DPF_LINE::kMaxLength) << line;
        for (const char c : line) {
            // Counting the letters over all lines shows that no command is lost or doubled at a
            // break.
            flashes += c == 'F' ? 1 : 0;
            vertices += c == 'M' || c == 'D' ? 1 : 0;
        }
    }
    EXPECT_EQ(flashes, 200);
    // The 90 corners and the return to the first: one M and 90 D.
    EXPECT_EQ(vertices, 91);
}

// The names recorded for layers 1 and 2, and the files expected from them in the order of writing.
struct NAMES_CASE {
    const char* first;
    const char* second;
    std::vector<std::string> files;
};

TEST_F(DpfWriterTest, LayerFilesAreNamedByTheLayersRecordedNames) {
    // Normally .dpf replaces the extension. When the two names differ in nothing but the
    // extension, that would give one name twice, so the extension is kept and .dpf is added behind
    // it.
    const NAMES_CASE cases[] = {
        {"top.gbr", "top.drl", {"top.gbr.dpf", "top.drl.dpf"}},
        {"top.gbr", "bot.gbr", {"top.dpf", "bot.dpf"}},
        // One file name in two folders: one file.
        {"a/top.gbr", "b/TOP.gbr", {"top.dpf"}},
    };
    for (const NAMES_CASE& c : cases) {
        WritableLayerDesc(1).name = c.first;
        WritableLayerDesc(2).name = c.second;
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        std::vector<std::string> written;
        // The empty path selects naming by layer. Files from earlier cases remain in the folder,
        // which is why overwriting is confirmed.
        ASSERT_TRUE(ExportDPF(run, {.layers = {1, 2}, .folder = root, .path = {}}, written))
            << c.first;
        std::vector<std::string> expected;
        for (const std::string& name : c.files) {
            expected.push_back(root + "/" + name);
            EXPECT_TRUE(std::filesystem::exists(expected.back())) << name;
        }
        EXPECT_EQ(written, expected) << c.first;
    }
    // Folder and case are ignored. The second pair has the same extension too once case is
    // ignored, so it counts as one name and not as a difference in extension.
    EXPECT_TRUE(NamesDifferOnlyInExtension("x/Top.GBR", "top.drl"));
    EXPECT_FALSE(NamesDifferOnlyInExtension("top.gbr", "TOP.gbr"));
}

TEST_F(DpfWriterTest, RefusalsStopTheRunAndLeaveNoFile) {
    AddPad(10, MakeShape(kShapeRound, 100000, 0), {0, 0});
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    std::vector<std::string> written;

    // A negative layer: error 127 naming it.
    WritableLayerDesc(1).cfg.state |= kLayerNegative;
    EXPECT_FALSE(ExportDPF(run, Request(), written));
    EXPECT_EQ(LastErrorNumber(), kErrDpfNegativeLayer);
    EXPECT_FALSE(std::filesystem::exists(root + "/out.dpf"));
    // The complement is computed as an int, so it is cast back to the eight bits of the state.
    WritableLayerDesc(1).cfg.state &= static_cast<std::uint8_t>(~kLayerNegative);

    // An existing target keeps its bytes when the run stops.
    Write("out.dpf", "old");
    // The kind is changed in place through the pointer, so the size stays and setting the kind
    // back to round is enough to restore the D-code.
    BoardDCodes().GetDCodeShape(10)->kind = kShapeUndefined;
    EXPECT_FALSE(ExportDPF(run, Request(), written));
    EXPECT_EQ(LastErrorNumber(), kErrUndefinedShape);
    EXPECT_EQ(Read(root + "/out.dpf"), "old");

    // A layer without a name: Yes skips it, No stops the run with "Aborted".
    BoardDCodes().GetDCodeShape(10)->kind = kShapeRound;
    WritableLayerDesc(1).name.clear();
    WritableLayerDesc(2).name = "two.gbr";
    Answer({kv::platform::BoxAnswer::Yes});
    EXPECT_TRUE(ExportDPF(run, {.layers = {1, 2}, .folder = root, .path = {}}, written));
    // Just the second layer's file is listed: the skipped layer adds nothing, and neither did the
    // two refused runs before.
    EXPECT_EQ(written, std::vector<std::string>{root + "/two.dpf"});
    Answer({kv::platform::BoxAnswer::No});
    // Another status text is set first, so that "Aborted" can only come from the run that follows.
    WorkingStatusText("Writing");
    written.clear();
    EXPECT_FALSE(ExportDPF(run, {.layers = {1, 2}, .folder = root, .path = {}}, written));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(platform.StatusText(), "Aborted");
    // An empty list of layers is no error.
    EXPECT_TRUE(ExportDPF(run, {.layers = {}, .folder = root, .path = {}}, written));
}

// A turned text in a font of the program's own is written as its upright
// copy's dots relative to the text's position, the angle after them; the
// copy leaves nothing behind in the work banks.
TEST_F(DpfWriterTest, ATurnedMachineFontTextIsWrittenUprightWithItsAngle) {
    // The text services are shared beyond this test, so the current ones are kept here and put
    // back once the export is done.
    TextBlockServices* const saved = &TextBlockService();
    InstallTextBlockBuilder();
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0)));
    REGION* block =
        NewTextBlock(*GetTargetSublayer(kUnselectedBank, 1, 1), BoardDCodes().GetDCodeIndex(10));
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    text.text = "1";
    text.fontName = "5X7";
    text.origin = {kInch, kInch};
    text.form.height = kInch / 10;
    text.form.angle = 30;
    // The geometry is built from the node's fields, so this call comes after all of them are set.
    TextBlockService().BuildTextBlockGeometry(*block);
    // A copy with angle 0 supplies the expected dots, while the text on the board keeps its 30
    // degrees.
    TEXT_BLOCK_NODE upright = text;
    upright.form.angle = 0;
    const int decimals = CoordinateDecimals(kUnitsInch);
    std::vector<std::string> expected;
    // The dots are in board coordinates, so the text's origin at (1, 1) inch is subtracted from
    // each.
    for (const lPOINT& dot : MachineTextDots(upright)) {
        expected.push_back(FormatString(" F%s,%s",
                                        FormatNumberTrimmed((dot.x - kInch) / 1e7, decimals),
                                        FormatNumberTrimmed((dot.y - kInch) / 1e7, decimals)));
    }
    ASSERT_FALSE(expected.empty());
    std::string body;
    for (const std::string& line : Body()) {
        // The lines are joined again because the dots may be spread over several of them and the
        // breaks do not matter here.
        body += line;
    }
    SetTextBlockServices(saved);
    const std::string head = "A10=C,0.01 V1,1,(\"1\"),0.08421,5X7,(";
    ASSERT_TRUE(body.starts_with(head)) << body;
    ASSERT_TRUE(body.ends_with("),R=30")) << body;
    std::vector<std::string> dots;
    // The 6 characters taken off the end are "),R=30".
    const std::string inner = body.substr(head.size(), body.size() - head.size() - 6);
    for (std::size_t at = 0; at < inner.size();) {
        // Each dot keeps its leading blank, as the expected texts do, so the search begins one
        // character later. For the last dot nothing is found and the substring runs to the end.
        const std::size_t next = inner.find(' ', at + 1);
        dots.push_back(inner.substr(at, next - at));
        at = next == std::string::npos ? inner.size() : next;
    }
    // Both lists are sorted because the order of the dots is not part of what is tested.
    std::sort(dots.begin(), dots.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dots, expected);
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    // The condition accepts any region, so one left in either work bank on layer 1 fails the test.
    for (const std::uint32_t bank : {kNewUnselectedBank, kNewSelectedBank}) {
        EXPECT_FALSE(AnyRegionInBankLayers(bank, one, [](REGION*) { return true; }));
    }
}

// Every file of a real board opened, then exported through the driver layer
// by layer: one DPF file for each layer, each with its layer's records.
TEST_F(DpfWriterTest, ARealBoardExportsEveryLayerThroughTheDriver) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetMessageLevel(0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SampleBoardPath("kicad-older"))) {
        if (entry.path().filename() != "README") {
            files.push_back(entry.path().string());
        }
    }
    // Directory order is not specified. Sorting fixes which file lands on which layer, and the
    // comparison by index at the end relies on it.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        // The first file goes to the layer that is current already, and later ones go just above
        // the highest layer in use.
        if (HighestUsedLayer() != 0) {
            SetCurrentLayer(HighestUsedLayer() + 1);
        }
        ASSERT_TRUE(OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true})) << file;
    }
    // Exactly one layer for each file, without which the written files could not be matched by
    // index.
    ASSERT_EQ(HighestUsedLayer(), static_cast<int>(files.size()));
    EXPORT_REQUEST request;
    request.kind = kExportDpf;
    request.folder = root + "/dpf";
    std::filesystem::create_directory(request.folder);
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        request.layers.push_back(layer);
    }
    request.quiet = true;
    request.overwrite = true;
    std::vector<std::string> written;
    ASSERT_TRUE(kv::ExportLayers(CurrentJob(), CamSettings(), ExportOptions(), request, written));
    ASSERT_EQ(written.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(std::filesystem::path(written[i]).filename(),
                  std::filesystem::path(files[i]).stem().string() + ".dpf");
        const std::vector<std::string> lines = Lines(Read(written[i]));
        // Three head lines, at least one aperture and at least one command.
        ASSERT_GT(lines.size(), 4u) << written[i];
        EXPECT_TRUE(lines[0].starts_with("U=INCH X")) << lines[0];
        EXPECT_TRUE(lines[3].starts_with("A")) << lines[3];
        for (const std::string& line : lines) {
            // A command that begins within the limit may run past it, and 64 characters are
            // allowed for that.
            EXPECT_LE(line.size(), DPF_LINE::kMaxLength + 64) << written[i];
        }
    }
}

} // namespace
} // namespace kv::dpf_writer_test
