/*
 * Tests pick-and-place export and import and the centroid CSV against a small job. The fixture
 * puts two packages and three components into the current job, two on a top layer and one on a
 * bottom layer, with PlaceOn building the records by hand. An export writes the placement text
 * plus a package library beside it, and an import into an empty job must bring back both. CountOn
 * walks the board of the job it is given, so a rejected file can be shown to have left no
 * components behind.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/components/pick_and_place.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace kv {
namespace {

// Counts the warnings asked and answers yes.
class COUNTING_MESSAGES final : public QXT::IUserMessages {
public:
    // Repeated texts are not merged, so the same warning raised twice is counted twice.
    void Warning(int /*number*/, const std::string& text, const char* /*format*/,
                 FormatArgs /*args*/) override {
        warnings.push_back(text);
    }
    // The signature forbids returning, so this throws. The format is passed on unexpanded and the
    // arguments are dropped.
    [[noreturn]] void Error(const char* format, FormatArgs /*args*/) override {
        throw std::runtime_error(format);
    }
    void Status(const char* /*format*/, FormatArgs /*args*/) override {}
    CProgressDialog* ProgressWindow() override { return nullptr; }

    std::vector<std::string> warnings;
};

// Works on the current job. OpenRegion has to come before AddRecordToCurrentRegion, which adds to
// whatever region is current. The visible bit is set with an or, which leaves the other state bits
// alone.
void PlaceOn(int layer, std::uint8_t type, std::initializer_list<QXT::ComponentInfo> parts) {
    for (const QXT::ComponentInfo& part : parts) {
        OpenRegion({kUnselectedBank, layer, 0}, kComponent, 10000);
        auto* record = new COMPONENT_RECORD;
        // The parts in the list are const and end with the call, so the record gets its own copy
        // on the heap.
        record->component = std::make_shared<QXT::ComponentInfo>(part);
        AddRecordToCurrentRegion(record);
    }
    SetLayerType(layer, type);
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
}

// Walks the sublayers, their regions and the records in them. The kind test sits in the innermost
// loop condition, so a region of another kind ends that loop at once and adds nothing.
std::uint32_t CountOn(Job& job, int layer) {
    std::uint32_t count = 0;
    const LAYER_ENTRY& entry =
        job.board.banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            for (const ELEMENT_RECORD* e = r->records; r->kind == kComponent && e != nullptr;
                 e = e->next) {
                ++count;
            }
        }
    }
    return count;
}

class PickAndPlaceTest : public JobTablesTest {
protected:
    // The packages go in before the components, into a job that has none yet, so they take the
    // indices 0 and 1. Layer type 148 becomes the top side in the files and 149 the bottom.
    PickAndPlaceTest() {
        UseCoarseInchJob();
        units.Use(kUnitsMm, 100);
        QXT::AddDefaultPackage(QXT::JobPackages(), "R0603");
        QXT::AddDefaultPackage(QXT::JobPackages(), "SOT23");
        PlaceOn(1, 148,
                {QXT::ComponentInfo(0, "R1", {10000, 20000}, 90),
                 QXT::ComponentInfo(1, "", {-5000, 0}, -45)});
        PlaceOn(2, 149, {QXT::ComponentInfo(1, "Q2", {3000, 3000}, 180)});
    }
    // This body runs before units and the base fixture are destroyed, so inches are set again
    // while both still exist.
    ~PickAndPlaceTest() override { units.Use(kUnitsInch, 100); }

    DisplayUnitsScope units;
};

TEST_F(PickAndPlaceTest, ExportedComponentsImportOnTwoNewLayers) {
    const std::string path = root + "/board.qxtpnp";
    WritePickAndPlaceFile(CurrentJob(), path);
    // Only the .qxtpnp path was given; the library takes the same folder and stem with its own
    // extension.
    EXPECT_TRUE(std::filesystem::exists(root + "/board.qxtpkg"));
    const std::string text = Read(path);
    EXPECT_EQ(text.substr(0, 8), "REFDES\tM");
    // The CRLF at the start of the searched text makes sure that Units begins a line.
    EXPECT_NE(
        text.find("\r\nUnits\tmm\r\nCultureName\ten-US\r\nAttachedLibraryName\tboard.qxtpkg\r\n"),
        std::string::npos)
        << text;

    Job target;
    const std::vector<std::string> missing = ReadPickAndPlaceFile(target, path);
    // The result names footprints that have no package; here the attached library supplies both.
    EXPECT_TRUE(missing.empty());
    // LayerDesc takes no job and reads the current one, so target has to be current for the checks
    // that follow.
    const CurrentJobScope scope(target);
    EXPECT_EQ(LayerDesc(1).name, "Top Components");
    EXPECT_EQ(LayerDesc(1).cfg.type, 148);
    EXPECT_EQ(LayerDesc(2).name, "Bottom Components");
    EXPECT_EQ(LayerDesc(2).cfg.type, 149);
    EXPECT_EQ(CountOn(target, 1), 2U);
    EXPECT_EQ(CountOn(target, 2), 1U);
    EXPECT_EQ(QXT::JobPackages(target).Count(), 2);
}

TEST_F(PickAndPlaceTest, MalformedFilesChangeNothing) {
    const std::string trailer = "Units\tmm\r\nCultureName\ten-US\r\nAttachedLibraryName\t\r\n";
    const std::string header =
        "REFDES\tMFGPN\tFOOTPRINT\tLOCATIONX\tLOCATIONY\tSIDE\tORIENTATION\tDNP\r\n";
    // A blank line after the trailer means that the last line is no longer AttachedLibraryName.
    // Cutting the trailer at CultureName leaves the header and Units, two lines of the four
    // needed. In the last case R1 is valid and names the unknown footprint NEW, but 1e12 in R2 is
    // out of range, and by then NEW must not have been added.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {header + "R1\tUnknown\tR0603\t1\t2\tTop\t0\tNo\r\n" + trailer + "\r\n",
         "Invalid pick and place file:Missing AttachedLibraryName"},
        {header + trailer.substr(0, trailer.find("CultureName")),
         "Invalid pick and place file:Must contain at least 4 lines"},
        {header + "Unit\tmm\r\nCultureName\ten-US\r\nAttachedLibraryName\t\r\n",
         "Invalid pick and place file:Missing Units"},
        {header + "Units\tfeet\r\nCultureName\ten-US\r\nAttachedLibraryName\t\r\n",
         "Invalid pick and place file:Unknown units: feet"},
        {header +
             "R1\tUnknown\tNEW\t1\t2\tTop\t0\tNo\r\nR2\tUnknown\tR0603\t1e12\t2\tTop\t0\tNo\r\n" +
             trailer,
         "Invalid pick and place file:Invalid location coordinates in: "
         "R2\tUnknown\tR0603\t1e12\t2\tTop\t0\tNo"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("bad.qxtpnp", c.text);
        try {
            ReadPickAndPlaceFile(CurrentJob(), path);
            ADD_FAILURE() << "read: " << c.error;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        EXPECT_EQ(QXT::JobPackages().Count(), 2) << c.error;
        // Layers 1 and 2 hold the fixture's components, so layer 3 is the one that must stay
        // empty.
        EXPECT_EQ(CountOn(CurrentJob(), 3), 0U) << c.error;
    }
    try {
        ReadPickAndPlaceFile(CurrentJob(), root + "/none.qxtpnp");
        ADD_FAILURE() << "a missing file read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot read: " + root + "/none.qxtpnp");
    }

    // The units words m, MM and mm; an unknown footprint on three lines is
    // listed once and given one placeholder.
    for (const char* word : {"m", "MM", "mm"}) {
        const std::string path =
            Write("units.qxtpnp", header + "A\tP\tNEW\t1\t2\tTop\t0\tNo\r\n" +
                                      "B\tP\tNEW\t1\t2\tBottom\t0\tNo\r\n" +
                                      "C\tP\tNEW\t1\t2\tTop\t0\tNo\r\n" + "Units\t" + word +
                                      "\r\nCultureName\ten-US\r\nAttachedLibraryName\t\r\n");
        // Each word gets a fresh job; otherwise NEW would already be known in the second round.
        Job target;
        EXPECT_EQ(ReadPickAndPlaceFile(target, path), (std::vector<std::string>{"NEW"}));
        EXPECT_EQ(QXT::JobPackages(target).Count(), 1);
        // A and C are on the top side; B goes to the other layer.
        EXPECT_EQ(CountOn(target, 1), 2U);
    }
}

TEST_F(PickAndPlaceTest, CentroidFilesListShownComponentsAndAskOnceAboutTheBottom) {
    // A second bottom layer beside layer 2, so that the file has two bottom rows, Q2 and Q3.
    PlaceOn(3, 149, {QXT::ComponentInfo(0, "Q3", {0, 0}, 0)});
    PlaceOn(4, 148, {QXT::ComponentInfo(0, "HIDDEN", {0, 0}, 0)});
    // PlaceOn has made the layer visible, so the bit is cleared afterwards. The cast is needed
    // because ~ yields an int.
    WritableLayerDesc(4).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    COUNTING_MESSAGES messages;
    const std::string path = root + "/board.csv";
    WriteCentroidCsv(CurrentJob(), path, ',', messages);
    const std::string text = Read(path);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "REFDES,CENTER_X,CENTER_Y,ANGLE,SIDE,WIDTH,HEIGHT");
    // The factor is database units per millimetre, so dividing by it turns the stored 10000 and
    // 20000 into the millimetres of the file. The 3,3 is the size of the default package; as it is
    // square, the row does not show whether a turn by 90 swaps the sides.
    const double f = UnitsToDatabaseFactor(kUnitsMm);
    const std::string r1 = FormatString("R1,%g,%g,90,TOP,3,3\r\n", 10000 / f, 20000 / f);
    EXPECT_NE(text.find(r1), std::string::npos) << text;
    EXPECT_NE(text.find(",BOT,"), std::string::npos);
    EXPECT_EQ(text.find("HIDDEN"), std::string::npos);
    // The messages object asks a text once; here it is reported per line.
    EXPECT_EQ(messages.warnings.size(), 2U);
    EXPECT_EQ(messages.warnings[0], "Bottom components found");

    // A folder that cannot be written (a file stands in its place, which
    // stops root as well).
    EXPECT_THROW(WriteCentroidCsv(CurrentJob(), path + "/board.csv", ',', messages),
                 std::runtime_error);
}

} // namespace
} // namespace kv
