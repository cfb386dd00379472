/*
 * Covers the library of drawn pads: how entry texts are understood, how the parameters file is
 * written and parsed, and how pads painted with strokes are found and replaced by flashes. The
 * fixture paints three identical pads; a run records one of them through a frame or takes its
 * model from the library, and the board is then read back as sorted text lines. Library, settings
 * and remembered options are global, so the fixture resets them before each test. The script
 * members are checked last against the same state.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "edit/edit_members.hpp"
#include "edit/flash/drawn_pads_library_run.hpp"
#include "edit/flash/library_parameters.hpp"
#include "edit/flash/shape_library.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/recording/recording_system.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_server_members.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Database units per mil. Expected texts are in whole mils, because the divisions by this value
// drop any fraction.
constexpr std::int32_t kShapeMil = 1000;

TEST(ShapeLibraryTest, TextsNameDCodesFilesOrNothing) {
    // A number after D is not enough: D3 is taken as a file name, and the script test below
    // likewise sees 3 refused as a D-code number. The prefix may be in either case.
    const std::pair<const char*, LIBRARY_SHAPE> cases[] = {
        {"D12", {LIBRARY_SHAPE::kDCode, 12}},
        {"d99999", {LIBRARY_SHAPE::kDCode, 99999}},
        {"", {}},
        {"?", {}},
        {"?x", {}},
        {"D3", {LIBRARY_SHAPE::kFile, 0}},
        {"Dpad.gbr", {LIBRARY_SHAPE::kFile, 0}},
        {"/shapes/a.R", {LIBRARY_SHAPE::kFile, 0}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const LIBRARY_SHAPE shape = ResolveLibraryText(text);
        EXPECT_EQ(shape.kind, expected.kind);
        EXPECT_EQ(shape.dcode, expected.dcode);
    }

    SHAPE_LIBRARY library;
    // Blanks around both names are trimmed, and the comma separates the old shape from the new
    // one. Fields in the expected entries are count, old shape, new shape and active.
    AddLibraryEntryFromText(library, "  D10 , D20 ");
    AddLibraryEntryFromText(library, "pad.gbr");
    EXPECT_EQ(library, (SHAPE_LIBRARY{{0, "D10", "D20", true}, {0, "pad.gbr", "", true}}));
    // The first removal takes the D10 entry, which moves pad.gbr to index 0. The second finds a
    // single entry and turns it into the inactive placeholder.
    RemoveLibraryEntry(library, 0);
    RemoveLibraryEntry(library, 0);
    EXPECT_EQ(library, (SHAPE_LIBRARY{{0, "?", "?", false}}))
        << "the last entry stays, inactive, as the list shows it";
    // A blank text empties the library altogether, placeholder included.
    AddLibraryEntryFromText(library, " ");
    EXPECT_TRUE(library.empty());
}

TEST(LibraryParametersTest, WrittenFileReadsBackWithCleanedNewTexts) {
    // Not everything survives the trip: the count 3 comes back as 0, the inactive a.R entry comes
    // back active, and the blanks in the new name come back as underscores.
    DRAWN_PADS_PARAMETERS parameters;
    parameters.library = {
        {3, "D10", "my pad 1", true}, {0, "", "D11", true}, {0, "a.R", "D12", false}};
    // 0xC4 is 196, which as a signed byte is 196 - 256 = -60, the number expected in the file.
    parameters.options = 0xC4;
    parameters.oldShapesMode = kOldShapesTransfer;
    parameters.transferLayer = 7;
    parameters.newLayerText = "12";
    parameters.tolerance = 2500;
    parameters.layerMode = "All";
    const std::string text = DrawnPadsParametersText(parameters);
    EXPECT_EQ(text, "[BRISVEL Drawn Pads Environment V3\n2\nD10,my pad 1 \na.R,D12 \n"
                    "-60 1 7 12\n2500 All\n]\n");

    std::string error;
    const auto read = ParseDrawnPadsParameters(text, 1.0, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->library,
              (SHAPE_LIBRARY{{0, "D10", "my_pad_1", true}, {0, "a.R", "D12", true}}));
    EXPECT_EQ(read->options, 0xC4) << "a byte written as a negative number keeps its high bit";
    EXPECT_EQ(read->oldShapesMode, kOldShapesTransfer);
    EXPECT_EQ(read->transferLayer, 7);
    EXPECT_EQ(read->newLayerText, "12");
    EXPECT_EQ(read->tolerance, 2500);
    EXPECT_EQ(read->layerMode, "All");
}

TEST(LibraryParametersTest, OlderVersionsAndBadFiles) {
    struct CASE {
        const char* name;
        const char* text;
        bool reads;
        const char* error;
        std::int32_t tolerance;
        const char* layerMode;
    };
    // Each text is parsed with a factor of 1000. Versions 1 and 2 hold the tolerance as a real
    // number, so 0.5 becomes 500 and 1.25 becomes 1250, while version 3 holds database units and
    // its 7 stays 7.
    const CASE cases[] = {
        {"version 1: a real tolerance, no layer mode",
         "[BRISVEL Drawn Pads Environment V1\n0\n64 0 1 All\n0.5\n]\n", true, "", 500, ""},
        {"version 2: a real tolerance and the layer mode",
         "[BRISVEL Drawn Pads Environment V2\n0\n64 0 1 All\n1.25 3\n]\n", true, "", 1250, "3"},
        {"out-of-range values fall back",
         "[BRISVEL Drawn Pads Environment V3\n0\n999 9 0 All\n7 A\n]\n", true, "", 7, "A"},
        {"another kind of environment file",
         "[BRISVEL Drill Pads Environment V3\n0\n64 0 1 All\n0 All\n]\n", false, "", 0, ""},
        {"an entry line without a comma",
         "[BRISVEL Drawn Pads Environment V3\n1\nD10 D11\n64 0 1 All\n0 All\n]\n", false, "", 0,
         ""},
        {"a missing number", "[BRISVEL Drawn Pads Environment V3\n0\n64 0\n", false,
         "Missing number", 0, ""},
        {"empty", "", false, "", 0, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with a text that no case expects, so a refusal passes only if the parser assigns
        // the error itself.
        std::string error = "unset";
        const auto read = ParseDrawnPadsParameters(c.text, 1000.0, error);
        ASSERT_EQ(read.has_value(), c.reads);
        if (!c.reads) {
            EXPECT_EQ(error, c.error);
            // Nothing was read, so the value checks below must not touch the result.
            continue;
        }
        EXPECT_EQ(read->tolerance, c.tolerance);
        EXPECT_EQ(read->layerMode, c.layerMode);
        // The expected options depend on the case name: the one starting with "out" has 999, which
        // does not fit a byte and falls back to 0, and the others have 64. Renaming that case
        // would break the check.
        EXPECT_EQ(read->options, std::string(c.name).starts_with("out") ? 0 : 64);
        // The out-of-range case gives layer 0 and falls back to 1; the other readable cases name
        // layer 1 themselves.
        EXPECT_EQ(read->transferLayer, 1);
    }
}

// Layer 1 holds three 40 x 30 mil pads painted with 10-mil square strokes;
// the data folder is the test's own.
class LibraryRunTest : public CommandBoardTest {
protected:
    LibraryRunTest() {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string and
        // not a literal.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kv-shapes-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        // Points both the data and the temporary folder into the test's own one, so recorded shape
        // files end up there and are deleted with it.
        system_.environment.variables = {{"XDG_DATA_HOME", folder_}, {"TMPDIR", folder_}};
        SetDisplayUnits(kUnitsMil);
        dcodes().SetDCodeShape(11, MakeShape(kShapeSquare, 10 * kShapeMil, 0));
        // These three outlive a test, so entries or options left by an earlier one would change
        // what a run finds.
        DrawnPadsLibrary().clear();
        CamSettings().InitSettingsDefaults();
        RememberedOptions() = REMEMBERED_OPTIONS{};
        SetCurrentLayer(1);
        for (const lPOINT c : kCentres) {
            PaintedRectangle(c);
        }
    }
    // Entries may name shape files inside the folder, so the library is cleared along with it.
    ~LibraryRunTest() override {
        DrawnPadsLibrary().clear();
        std::filesystem::remove_all(folder_);
    }

    // Five strokes 5 mil apart, each in a region of its own. A 10 mil square pen adds 5 mil on
    // every side, so strokes 30 mil long spread over 20 mil cover 40 x 30 mil.
    static void PaintedRectangle(lPOINT c) {
        for (std::int32_t y = -10; y <= 10; y += 5) {
            OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(11));
            AddStraightElement({{c.x - 15 * kShapeMil, c.y + y * kShapeMil},
                                {c.x + 15 * kShapeMil, c.y + y * kShapeMil}});
        }
    }

    // "flash D<n> <kind> <x> <y> at x,y" and "draw" lines of layer 1.
    static std::vector<std::string> Elements() {
        // The lines come back sorted, so comparisons do not depend on the order in which a run
        // creates flashes. Strokes return early, before the cast that is valid for flashes only.
        return SortedElementLines([](const DBP& dbp, const POSITION&, std::uint32_t number) {
            if (dbp.region->kind != kFlash) {
                return std::string("draw");
            }
            const DC_SHAPE& shape = BoardDCodes().Record(dbp.region->dcode).shape;
            const lPOINT at = static_cast<const FLASH_RECORD*>(dbp.element)->point;
            return FormatString("flash D%d %c %d %d at %d,%d", number, ShapeKindLetter(shape.kind),
                                shape.x / kShapeMil, shape.y / kShapeMil, at.x / kShapeMil,
                                at.y / kShapeMil);
        });
    }

    // The frame is 50 x 40 mil around a pad of 40 x 30, which leaves 5 mil free on each side. The
    // cursor marks the pad's centre.
    DRAWN_PAD_RECORDING FramedPad(lPOINT c) const {
        DRAWN_PAD_RECORDING recording;
        recording.frame = {c.x - 25 * kShapeMil, c.y - 20 * kShapeMil, c.x + 25 * kShapeMil,
                           c.y + 20 * kShapeMil};
        recording.cursor = c;
        recording.layers.Set(1, true);
        return recording;
    }

    static SET_OF_SMALL_INTS LayerOne() {
        SET_OF_SMALL_INTS layers;
        layers.Set(1, true);
        return layers;
    }

    // The centres are at least 200 mil apart, so a frame around one of them cannot reach another.
    static constexpr lPOINT kCentres[] = {{0, 0}, {200 * kShapeMil, 0}, {0, 300 * kShapeMil}};
    // Listed in text order, as Elements returns them: "0,300" comes before "200,0".
    const std::vector<std::string> kFlashes{
        "flash D501 R 40 30 at 0,0", "flash D501 R 40 30 at 0,300", "flash D501 R 40 30 at 200,0"};
    std::string folder_;
    kv::platform::RecordingSystem system_;
};

TEST_F(LibraryRunTest, SingleShapeTurnsEveryOccurrenceIntoFlashes) {
    dcodes().SetDCodeShape(201, MakeShape(kShapeRect, 40 * kShapeMil, 30 * kShapeMil));
    // Turns off the search for a free number, so the flashes use the remembered D201, whose shape
    // is set just above.
    RememberedOptions().useFirstUnused = false;
    // The pad at (200, 0) is framed, yet the ones at the other two centres must be found as well.
    ASSERT_TRUE(RecordDrawnPadShape(CurrentJob(), FramedPad(kCentres[1])));
    EXPECT_EQ(platform.StatusText(), "3 found in layer 1");
    EXPECT_EQ(Elements(),
              (std::vector<std::string>{"flash D201 R 40 30 at 0,0", "flash D201 R 40 30 at 0,300",
                                        "flash D201 R 40 30 at 200,0"}));
    // A single-shape run leaves just the placeholder entry, which still carries the number of pads
    // found.
    ASSERT_EQ(DrawnPadsLibrary().size(), 1U);
    EXPECT_EQ(DrawnPadsLibrary()[0].oldShape, "?") << "the temporary model is not kept";
    EXPECT_EQ(DrawnPadsLibrary()[0].count, 3U);
}

// A pad turned by a quarter turn is found only in rotated orientations and
// gets the turned D-code only when new shapes turn with the old; a pad with
// one stroke a mil off is found only within a tolerance.
TEST_F(LibraryRunTest, TurnedAndNearlyEqualPadsByTheOptions) {
    // The field added lists the flashes expected beyond the three upright pads, which each case
    // finds.
    struct CASE {
        const char* name;
        std::uint8_t options;
        std::int32_t tolerance;
        std::vector<std::string> added;
    };
    // The turned pad sits at (400, 0) and the uneven one at (0, 600). Inserting it turned calls
    // for a 30 x 40 shape, which gets the new number D202. The uneven pad is off by 1 mil, so a
    // tolerance of 2 mil accepts it and 0 does not.
    const CASE cases[] = {
        {"upright only", kLibraryAutoCentres, 0, {}},
        {"turned found",
         kLibraryAutoCentres | kLibraryRotatedOrientations,
         0,
         {"flash D201 R 40 30 at 400,0"}},
        {"turned inserted turned",
         kLibraryAutoCentres | kLibraryRotatedOrientations | kLibraryInsertRotated,
         0,
         {"flash D202 R 30 40 at 400,0"}},
        {"within the tolerance",
         kLibraryAutoCentres,
         2 * kShapeMil,
         {"flash D201 R 40 30 at 0,600"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllBanks();
        DrawnPadsLibrary().clear();
        for (const lPOINT p : kCentres) {
            PaintedRectangle(p);
        }
        // Turned: the strokes run along y.
        for (std::int32_t x = -10; x <= 10; x += 5) {
            OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(11));
            AddStraightElement({{400 * kShapeMil + x * kShapeMil, -15 * kShapeMil},
                                {400 * kShapeMil + x * kShapeMil, 15 * kShapeMil}});
        }
        // Nearly equal: the middle stroke a mil high.
        for (std::int32_t y = -10; y <= 10; y += 5) {
            // In mils the strokes lie at 590, 595, 601, 605 and 610. Only the middle one is off,
            // so the outline is still exactly 40 x 30 and the difference shows in the strokes
            // alone.
            const std::int32_t at = 600 * kShapeMil + (y == 0 ? kShapeMil : 0) + y * kShapeMil;
            OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(11));
            AddStraightElement({{-15 * kShapeMil, at}, {15 * kShapeMil, at}});
        }
        dcodes().SetDCodeShape(201, MakeShape(kShapeRect, 40 * kShapeMil, 30 * kShapeMil));
        RememberedOptions().useFirstUnused = false;
        // The run takes options and tolerance from the settings, not from the recording, so they
        // have to be stored before the call.
        CamSettings().Set(settings::kDrawToFlashOptions, c.options);
        CamSettings().Set(settings::kDrawToFlashTolerance, c.tolerance);
        ASSERT_TRUE(RecordDrawnPadShape(CurrentJob(), FramedPad(kCentres[0])));
        std::vector<std::string> flashes;
        for (const std::string& line : Elements()) {
            // Pads that a case does not match keep their strokes, so those lines are dropped
            // before comparing.
            if (line != "draw") {
                flashes.push_back(line);
            }
        }
        std::vector<std::string> expected = {"flash D201 R 40 30 at 0,0",
                                             "flash D201 R 40 30 at 0,300",
                                             "flash D201 R 40 30 at 200,0"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        // The added flashes were put at the end, while Elements gives its lines in sorted order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(flashes, expected);
    }
}

// New shapes go to the first destination layer, emptied first when asked.
TEST_F(LibraryRunTest, ADestinationLayerIsClearedFirstWhenAsked) {
    dcodes().SetDCodeShape(201, MakeShape(kShapeRect, 40 * kShapeMil, 30 * kShapeMil));
    RememberedOptions().useFirstUnused = false;
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        ClearAllBanks();
        DrawnPadsLibrary().clear();
        for (const lPOINT c : kCentres) {
            PaintedRectangle(c);
        }
        // This flash was on the destination layer beforehand; whether it survives is the only
        // difference between the two rounds.
        Pad({kUnselectedBank, 2, 1}, {900 * kShapeMil, 0}, dcodes().GetDCodeIndex(11));
        DRAWN_PAD_RECORDING recording = FramedPad(kCentres[0]);
        recording.firstDestinationLayer = 2;
        recording.clearDestination = clear;
        ASSERT_TRUE(RecordDrawnPadShape(CurrentJob(), recording));
        // Lines from all layers are collected, so strokes left behind on layer 1 would make the
        // comparison fail.
        const std::vector<std::string> lines =
            SortedElementLines([](const DBP& dbp, const POSITION& place, std::uint32_t number) {
                return FormatString("layer %d %s D%d", place.layer,
                                    dbp.region->kind == kFlash ? "flash" : "draw", number);
            });
        std::vector<std::string> expected(3, "layer 2 flash D201");
        if (!clear) {
            // It goes to the front because "D11" sorts before "D201".
            expected.insert(expected.begin(), "layer 2 flash D11");
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(LibraryRunTest, NothingInTheFrameChangesNothing) {
    const std::vector<std::string> before = Elements();
    // The frame spans x from 75 to 125 and y from 80 to 120 mil, while the nearest pads end at x =
    // 20 or begin at x = 180.
    DRAWN_PAD_RECORDING recording = FramedPad({100 * kShapeMil, 100 * kShapeMil});
    EXPECT_FALSE(RecordDrawnPadShape(CurrentJob(), recording));
    EXPECT_EQ(LastErrorNumber(), kErrNoShapeInFrame);
    EXPECT_EQ(Elements(), before);
    // The refused run still leaves the placeholder entry in the library, so index 0 exists.
    EXPECT_EQ(DrawnPadsLibrary()[0].oldShape, "?");
}

// Autorecord, convert from the library, save the parameters, restore them
// into an emptied library and convert the same strokes again.
TEST_F(LibraryRunTest, AutorecordedShapeRoundTripsThroughTheParametersFile) {
    DRAWN_PAD_RECORDING recording = FramedPad(kCentres[0]);
    recording.addToLibrary = true;
    ASSERT_TRUE(RecordDrawnPadShape(CurrentJob(), recording));
    SHAPE_LIBRARY& library = DrawnPadsLibrary();
    // The inactive placeholder stays at index 0 and the recorded shape follows at index 1.
    ASSERT_EQ(library.size(), 2U);
    EXPECT_FALSE(library[0].active);
    EXPECT_EQ(library[1].newShape, "D501");
    EXPECT_EQ(library[1].count, 3U);
    // A copy, not a reference, because the library is shortened and cleared further down while
    // this path is still needed.
    const std::string shapeFile = library[1].oldShape;
    EXPECT_EQ(std::filesystem::path(shapeFile).parent_path().filename(), "shapes");
    EXPECT_TRUE(std::filesystem::exists(shapeFile));
    EXPECT_EQ(CamSettings().Get(settings::kDrawToFlashOldShapesMode), kOldShapesHighlight);
    // Three pads of five strokes give 15 lines, so no flash has been inserted yet.
    EXPECT_EQ(Elements(), std::vector<std::string>(15, "draw")) << "highlighting keeps the strokes";

    // A second recording of a pad of the same size gets a file of its own.
    ASSERT_TRUE(RecordDrawnPadShape(CurrentJob(), recording));
    ASSERT_EQ(library.size(), 3U);
    EXPECT_NE(library[2].oldShape, shapeFile);
    EXPECT_TRUE(std::filesystem::exists(library[2].oldShape));
    EXPECT_FALSE(library[1].active) << "only the recorded entry is left active";
    // Undoes the effect of the second recording: its entry is dropped and the first one, which it
    // had switched off, is active again for the conversion.
    library.pop_back();
    library[1].active = true;

    // Recording into the library left the mode at highlight; the strokes must be deleted for the
    // board to hold flashes alone.
    CamSettings().Set(settings::kDrawToFlashOldShapesMode, std::uint8_t{kOldShapesDelete});
    CamSettings().Set(settings::kDrawToFlashOptions,
                      std::uint8_t{kLibraryAutoCentres | kLibrarySetDimensions});
    const std::vector<std::string> strokes = DumpBoard();
    // The all-zero window limits nothing: pads far outside it are converted too.
    ASSERT_TRUE(ConvertDrawnPadsFromLibrary(LayerOne(), {0, 0, 0, 0}));
    EXPECT_EQ(Elements(), kFlashes);
    const std::string parameters = folder_ + "/pads.snv";
    ASSERT_TRUE(SaveDrawnPadsParameters(parameters));
    EXPECT_EQ(platform.StatusText(), "Drawn Pads environment saved to '" + parameters + "'");

    ClearAllBanks();
    library.clear();
    // With settings and library reset, the second conversion can succeed only through what the
    // parameters file brings back. The file names the shape file by its path, so that file must
    // still exist.
    CamSettings().InitSettingsDefaults();
    for (const lPOINT c : kCentres) {
        PaintedRectangle(c);
    }
    ASSERT_TRUE(LoadDrawnPadsParameters(parameters));
    // The placeholder is saved and restored as well, which keeps the recorded entry at index 1.
    ASSERT_EQ(library.size(), 2U);
    EXPECT_EQ(library[1].oldShape, shapeFile);
    ASSERT_TRUE(ConvertDrawnPadsFromLibrary(LayerOne(), {0, 0, 0, 0}));
    EXPECT_EQ(Elements(), kFlashes);
}

TEST_F(LibraryRunTest, ABadParametersFileLeavesTheLibrary) {
    AddLibraryEntryFromText(DrawnPadsLibrary(), "D10,D11");
    const SHAPE_LIBRARY before = DrawnPadsLibrary();
    const std::string path = folder_ + "/other.snv";
    // The first entry is good and the second lacks its comma, so a loader that replaced the
    // library entry by entry would be caught. The temporary stream closes at the end of the
    // statement, so the file is complete before it is loaded.
    std::ofstream(path) << "[BRISVEL Drawn Pads Environment V3\n2\nD12,D13\nD14\n64 0 1 All\n";
    EXPECT_FALSE(LoadDrawnPadsParameters(path));
    EXPECT_EQ(LastErrorNumber(), kErrSyntaxInFile);
    EXPECT_EQ(DrawnPadsLibrary(), before);
}

TEST_F(LibraryRunTest, ADCodeOldShapeConvertsEveryFlashOfIt) {
    dcodes().SetDCodeShape(20, MakeShape(kShapeRound, 30 * kShapeMil, 0));
    dcodes().SetDCodeShape(21, MakeShape(kShapeSquare, 30 * kShapeMil, 0));
    // Removes the pads painted by the fixture, so the board holds only the three flashes placed
    // here.
    ClearAllBanks();
    Pad({kUnselectedBank, 1, 1}, {0, 0}, dcodes().GetDCodeIndex(20));
    Pad({kUnselectedBank, 1, 1}, {50 * kShapeMil, 0}, dcodes().GetDCodeIndex(20));
    Pad({kUnselectedBank, 1, 1}, {90 * kShapeMil, 0}, dcodes().GetDCodeIndex(11));
    // With a D-code as old shape, flashes are matched by their D-code: both on D20 become D21 at
    // the same points, and the one on D11 stays.
    AddLibraryEntryFromText(DrawnPadsLibrary(), "D20,D21");
    ASSERT_TRUE(ConvertDrawnPadsFromLibrary(LayerOne(), {0, 0, 0, 0}));
    EXPECT_EQ(DrawnPadsLibrary()[0].count, 2U);
    EXPECT_EQ(Elements(),
              (std::vector<std::string>{"flash D11 S 10 0 at 90,0", "flash D21 S 30 0 at 0,0",
                                        "flash D21 S 30 0 at 50,0"}));

    // A library whose entries are all inactive is refused with an error rather than run with
    // nothing to do.
    DrawnPadsLibrary()[0].active = false;
    EXPECT_FALSE(ConvertDrawnPadsFromLibrary(LayerOne(), {0, 0, 0, 0}));
    EXPECT_EQ(LastErrorNumber(), kErrNoActiveLibraryEntries);
}

// The setup members change nothing after a refused argument; the options
// keep their clear-first bit; the library members add, empty and run.
TEST_F(LibraryRunTest, TheScriptMembersCheckTheirArguments) {
    DispatchTable table(ScriptServerMembers(), {});
    BindEditMembers(table);
    // The name must be a known member, since its id is dereferenced without a test. Results are
    // dropped; the checks read the stored setup or the library instead.
    const auto invoke = [&table](const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields fields;
        table.Invoke(fields, *table.IdOfName(name), 1, arguments);
    };
    // Reads the settings and the remembered options anew at each call, so every check sees the
    // state after the latest member.
    const auto setup = [] { return ReadDrawnPadsSetup(CamSettings(), RememberedOptions()); };
    // Sets bit 0, the one the options member must not change.
    CamSettings().Set(settings::kDrawToFlashOptions, std::uint8_t{0x41});

    // Layer 256 is refused, and the valid mode beside it must not be stored either. The next call
    // shows that the mode name is also accepted in lower case.
    invoke("DrawnPadsSetupOldShapes", {ScriptVariant(std::string("Transfer")), ScriptVariant(256)});
    EXPECT_EQ(setup().oldShapesMode, kOldShapesDelete);
    invoke("DrawnPadsSetupOldShapes", {ScriptVariant(std::string("transfer")), ScriptVariant(9)});
    EXPECT_EQ(setup().oldShapesMode, kOldShapesTransfer);
    EXPECT_EQ(setup().transferLayer, 9);

    invoke("DrawnPadsSetupDCode", {ScriptVariant(3), ScriptVariant(0)});
    EXPECT_EQ(platform.BoxTexts().back(), "Error 18:\nInvalid D Code number: 3");
    EXPECT_EQ(setup().dcode, 201);
    EXPECT_TRUE(setup().useFirstUnused);
    // Naming a valid number also switches off the use of the first unused one; the refused 3
    // before it left that on.
    invoke("DrawnPadsSetupDCode", {ScriptVariant(600), ScriptVariant(0)});
    EXPECT_EQ(setup().dcode, 600);
    EXPECT_FALSE(setup().useFirstUnused);

    // The options are stored even though the tolerance after them is refused: 0xFE with the kept
    // bit 0 gives 0xFF.
    invoke("DrawnPadsSetupOptions", {ScriptVariant(0xFE), ScriptVariant(-1.0)});
    EXPECT_EQ(setup().options, 0xFF) << "bit 0 stays as it was";
    EXPECT_EQ(setup().tolerance, 0) << "a refused tolerance stays";
    // 0x44 with bit 0 kept gives 0x45. The tolerance is in display units, here mils, so 2.0
    // becomes 2000.
    invoke("DrawnPadsSetupOptions", {ScriptVariant(0x44), ScriptVariant(2.0)});
    EXPECT_EQ(setup().options, 0x45);
    EXPECT_EQ(setup().tolerance, 2 * kShapeMil);

    invoke("AddToDrawnPadsLibrary", {ScriptVariant(std::string("D20, D21"))});
    invoke("AddToDrawnPadsLibrary", {ScriptVariant(std::string("D22"))});
    EXPECT_EQ(DrawnPadsLibrary(), (SHAPE_LIBRARY{{0, "D20", "D21", true}, {0, "D22", "", true}}));
    invoke("AddToDrawnPadsLibrary", {ScriptVariant(std::string())});
    EXPECT_TRUE(DrawnPadsLibrary().empty());
}

} // namespace

} // namespace kv
