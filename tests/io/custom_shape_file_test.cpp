/*
 * Writes small custom shape files into the test folder, loads them for a D-code and checks the
 * message, the error number and the shape that results. One test runs a table of cases through
 * LoadCustomShapeFile, giving D33 a fresh named aperture and clearing the error number before each
 * load so that no case sees the result of the one before. The other test fetches the loader that
 * the program installs and calls it directly on a shape, with the right folder and with the wrong
 * one.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerber_fixture.hpp"
#include "io/gerber/read/custom_shape_file.hpp"
#include "job/file/environment_file.hpp"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace kv {
namespace {

struct SHAPE_FILE_CASE {
    const char* name;
    // Written as "Shape.TXT"; null: none.
    const char* text;
    // The name the D-code's custom shape gives.
    const char* asked;
    // "" on failure.
    const char* kind;
    // What LastErrorNumber must give after the load, 0 when it succeeds.
    int error;
    // D33 afterwards: its kind and X.
    std::uint8_t shapeKind;
    // A negative value means that X is not checked.
    std::int32_t x;
};

// D33 as a custom aperture that names its shape file.
void NameShapeFile(const std::string& name) {
    // Setting the whole shape again discards what an earlier case loaded into D33.
    DC_SHAPE shape = MakeShape(kShapeNamedCustom, Mm(1), 0);
    shape.customName = name;
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(33, shape));
}

} // namespace

TEST_F(GerberReaderTest, CustomShapeFilesDefineTheirDCodeOrLeaveItAsItWas) {
    // The job is metric; an inch job must still read "%MOMM" in millimetres.
    SetMetricDatabase(false);
    // Database units in an inch. The table's sizes follow from it: 2.54 mm is inch / 10, and 30 at
    // 1000 to the inch is 3 * inch / 100.
    const std::int32_t inch = 10000 * ResolutionFactor();
    const SHAPE_FILE_CASE cases[] = {
        {"GerberX in millimetres", "%MOMM*%\n1,1,2.54,0,0*\n", "shape.txt", "GerberX", 0,
         kShapeRound, inch / 10},
        {"GerberX in inches, other case", "%MOIN*%\n1,1,0.2,0,0*\n", "SHAPE.txt", "GerberX", 0,
         kShapeRound, inch / 5},
        {"MDA", "G04%APR,1000.%*\nG04%A010:CIR,30.%*\nG04%EOA.%*\n", "shape.txt", "MDA", 0,
         kShapeRound, 3 * inch / 100},
        {"MDA with two primitives", "G04%APR,1000.%*\nG04%A010:CIR,30;-CIR,10.%*\n", "shape.txt",
         "MDA", 0, kShapeCustom, -1},
        {"first line X", "X0Y0D03*\n", "shape.txt", "", 24, kShapeCustom, -1},
        {"MDA without a units line", "G04%A010:CIR,30.%*\n", "shape.txt", "", 24, kShapeCustom, -1},
        {"IF in a GerberX file", "%MOMM*%\n1,1,2.54,0,0*\n%IFother.txt*%\n", "shape.txt", "", 173,
         kShapeCustom, -1},
        {"IF in an MDA file", "G04%APR,1000.%*\n%IFother.txt*%\nG04%A010:CIR,30.%*\n", "shape.txt",
         "", 173, kShapeCustom, -1},
        {"nothing defined", "G04%APR,1000.%*\nG04%EOA.%*\n", "shape.txt", "", 24, kShapeCustom, -1},
        {"missing file", nullptr, "gone.txt", "", 25, kShapeCustom, -1},
        {"a FIFO", nullptr, "pipe.txt", "", 25, kShapeCustom, -1},
    };
    // Opening a FIFO for reading normally waits until someone writes to it, so this case would
    // hang if the loader simply opened the path. It must fail like a missing file instead.
    ASSERT_EQ(mkfifo((root + "/pipe.txt").c_str(), 0600), 0);
    SetMessageLevel(0);
    for (const SHAPE_FILE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without text leave the previous Shape.TXT in the folder, which does no harm
        // because they ask for other names.
        if (c.text != nullptr) {
            Write("Shape.TXT", c.text);
        }
        NameShapeFile(c.asked);
        SetLastErrorNumber(kErrNone);
        const std::string result = LoadCustomShapeFile(BoardDCodes(), 33, root);
        // The message repeats the name as the D-code gives it, not as the file is spelled on disk.
        const std::string expected =
            c.kind[0] == '\0'
                ? std::string()
                : "D33 loaded from file '" + std::string(c.asked) + "' (" + c.kind + ")";
        EXPECT_EQ(result, expected);
        EXPECT_EQ(LastErrorNumber(), c.error) << LastErrorText();
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(33);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->kind, c.shapeKind);
        // Without an expected X the value is compared with itself, which passes.
        EXPECT_EQ(shape->x, c.x >= 0 ? c.x : shape->x);
        if (c.shapeKind == kShapeCustom) {
            EXPECT_EQ(GetCustomShapeData(*shape)->name, c.asked);
        }
    }
    SetLastErrorNumber(kErrNone);
    // With the table emptied D34 is undefined, which has its own error number, apart from those
    // for a bad or a missing file.
    BoardDCodes().ClearDCodeTable();
    EXPECT_EQ(LoadCustomShapeFile(BoardDCodes(), 34, root), "");
    EXPECT_EQ(LastErrorNumber(), 50);
}

TEST_F(GerberReaderTest, AnEnvironmentLoadsItsCustomAperturesFromItsOwnFolder) {
    Write("env/ring.mda", "G04%APR,1000.%*\nG04%A010:CIR,30;-CIR,10.%*\nG04%EOA.%*\n");
    DC_SHAPE shape = MakeShape(kShapeCustom, 0, 0);
    // The setter hands back the loader it replaces. The first call saves the old one, and the
    // third restores it while yielding the one just installed, so the shared loader is already
    // back in place before the checks that may fail.
    const CustomShapeLoader previous = SetCustomShapeLoader({});
    InstallCustomShapeLoader();
    const CustomShapeLoader loader = SetCustomShapeLoader(previous);
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader("RING.MDA", root + "/env", shape));
    EXPECT_EQ(shape.kind, kShapeCustom);
    EXPECT_EQ(GetCustomShapeData(shape)->name, "RING.MDA");
    SetMessageLevel(0);
    // The file lies one folder deeper, so this fails unless subfolders were searched.
    EXPECT_FALSE(loader("ring.mda", root, shape));
    EXPECT_EQ(LastErrorNumber(), 25);
}

} // namespace kv
