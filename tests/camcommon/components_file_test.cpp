/*
 * Runs ReadComponentsFile on short texts written to disk and checks the components its callback
 * hands over. The fixture first fills the job's package list, because the package number on a CMP
 * line is an index into that list. The path of the written file matters as much as its text, since
 * it decides the board side. Warnings gather in the shared message object, while errors leave as
 * exceptions.
 */
#include "../job/job_tables_fixture.hpp"
#include "camcommon/import/components_file.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kv::QXT {
namespace {

// Counts the warnings; an error throws its format.
class COUNTING_MESSAGES final : public IUserMessages {
public:
    void Warning(int number, const std::string& text, const char* format,
                 FormatArgs args) override {
        warnings.push_back(std::to_string(number) + " " + text + ": " +
                           FormatStringV(format, args));
    }
    // Must throw because it may not return. The arguments are dropped, so a test sees placeholders
    // such as %s unfilled.
    [[noreturn]] void Error(const char* format, FormatArgs /*args*/) override {
        throw std::runtime_error(format);
    }
    void Status(const char* /*format*/, FormatArgs /*args*/) override {}
    CProgressDialog* ProgressWindow() override { return nullptr; }

    std::vector<std::string> warnings;
};

class ComponentsFileTest : public JobTablesTest {
protected:
    // The order fixes the package IDs: R0603 is 0, SOT23 is 1 and SO8 is 2. Default footprints
    // added during a read follow from 3.
    ComponentsFileTest() {
        UseCoarseInchJob();
        for (const char* name : {"R0603", "SOT23", "SO8"}) {
            AddDefaultPackage(JobPackages(), name);
        }
    }

    // Copies each component, as the callback's unique_ptr destroys it on return. Warnings from
    // several calls in one test add up in messages.
    std::vector<ComponentInfo> Read(const std::string& relative, const std::string& text) {
        std::vector<ComponentInfo> read;
        ReadComponentsFile(
            Write(relative, text), JobPackages(), {},
            [&read](std::unique_ptr<ComponentInfo> c) { read.push_back(*c); }, messages);
        return read;
    }
    static lPOINT Mm(double x, double y) {
        const double f = UnitsToDatabaseFactor(kUnitsMm);
        return {static_cast<std::int32_t>(std::lround(x * f)),
                static_cast<std::int32_t>(std::lround(y * f))};
    }

    COUNTING_MESSAGES messages;
};

TEST_F(ComponentsFileTest, ComponentsTakeTheirPlaceTurnAndSide) {
    // The file's angles run against ccwDegrees: 90 is expected as 270, and -90 as 90.
    const std::string text = "UNITS=MM\nCMP 0 10 20 90 N R1\nCMP 1 1 2 -90 M \"Q 1\"\n";
    const struct {
        const char* path;
        bool mirrored;
    } sides[] = {{"a/comp_+_top/components", false},
                 {"a/comp_+_bot/components", true},
                 {"robot/comp_+_top/components", false},
                 {"b/bottom_components", true}};
    for (const auto& side : sides) {
        const std::vector<ComponentInfo> read = Read(side.path, text);
        ASSERT_EQ(read.size(), 2U) << side.path;
        EXPECT_EQ(read[0].packageId, 0U);
        EXPECT_EQ(read[0].center, Mm(10, 20));
        EXPECT_EQ(read[0].ccwDegrees, 270);
        EXPECT_EQ(read[0].refDesignator, "R1");
        EXPECT_EQ(read[0].mirrorX, side.mirrored) << side.path;
        // M on a bottom file cancels the side's mirror.
        EXPECT_EQ(read[1].mirrorX, !side.mirrored) << side.path;
        EXPECT_EQ(read[1].ccwDegrees, 90);
        // A quoted designator stays one item and keeps its quotes, unlike a PRP value.
        EXPECT_EQ(read[1].refDesignator, "\"Q 1\"");
    }
    // Inches until UNITS says otherwise.
    const std::vector<ComponentInfo> inch = Read("c/components", "CMP 2 1 0 0 N U1\n");
    EXPECT_EQ(inch[0].center,
              (lPOINT{static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsInch)), 0}));
    EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(ComponentsFileTest, PropertiesAndUnknownPackages) {
    // A PRP line belongs to the CMP before it. The first one has no component yet, so R1 ends up
    // without properties.
    const std::vector<ComponentInfo> read =
        Read("c/components", "PRP VALUE early\nCMP 99 0 0 0 N R1\nCMP -1 0 0 0 N R2\n"
                             "CMP 1 0 0 0 N R3\nPRP PART_NO 'ABC-1'\nPRP VALUE 10k\n"
                             "PRP NOTE 'two words'\nPRP TEXT \"two words\"\n");
    ASSERT_EQ(read.size(), 3U);
    EXPECT_EQ(messages.warnings,
              (std::vector<std::string>{"1 Unknown package ID: Package ID 99 was not defined.\n"
                                        "A default footprint will be shown",
                                        "1 Unknown package ID: Package ID -1 was not defined.\n"
                                        "A default footprint will be shown"}));
    // Each unknown ID adds its own default footprint, so 3 + 2 gives 5, and R1 and R2 get IDs 3
    // and 4.
    EXPECT_EQ(JobPackages().Count(), 5);
    EXPECT_EQ(JobPackages()[3].name, "Default footprint");
    EXPECT_EQ(read[0].packageId, 3U);
    EXPECT_EQ(read[1].packageId, 4U);
    EXPECT_EQ(read[0].properties, "");
    // PART_NO goes to the package of the latest component, here R3 with ID 1, and not into the
    // component's properties.
    EXPECT_EQ(JobPackages()[1].manufacturerPartNumber, "ABC-1");
    // Only double quotes hold a value with a blank together; the single-quoted one ends at "two".
    EXPECT_EQ(read[2].properties, "VALUE=10k\nNOTE=two\nTEXT=two words");
}

TEST_F(ComponentsFileTest, ShortLinesAndMissingFilesFail) {
    const struct {
        const char* text;
        // The count includes the keyword: the first CMP line has six items of seven.
        const char* error;
    } cases[] = {{"CMP 0 1 2 0 N\n", "Expected at least 7 items"},
                 {"CMP 0 1 2 0 N R1\nPRP VALUE\n", "Expected at least 3 items"},
                 {"UNITS\n", "Expected at least 2 items"},
                 {"CMP 0 1e30 2 0 N R1\n", "Invalid coordinates in\nCMP 0 1e30 2 0 N R1"}};
    for (const auto& c : cases) {
        EXPECT_THROW(
            {
                try {
                    Read("d/components", c.text);
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), c.error);
                    // Rethrown so that EXPECT_THROW still sees the exception after its text was
                    // compared.
                    throw;
                }
            },
            std::runtime_error);
    }
    // Calls the reader directly, because Read would create the file first.
    try {
        ReadComponentsFile(
            root + "/none", JobPackages(), {}, [](auto) {}, messages);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot read %s");
    }
}

} // namespace
} // namespace kv::QXT
