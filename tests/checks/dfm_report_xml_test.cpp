/*
 * Checks the XML report of DFM findings, both as raw bytes and as a parsed document. Markers are
 * made by hand, filed in an index by category and written by WriteDFMReportXml to a temporary
 * path. The bytes show the encoding, escaping and indentation, which a parser hides; the parsed
 * tree shows the order of categories and layers and the attributes of each finding. The report has
 * to pass through LoadReport before it can be parsed.
 */
#include "board/store/markers.hpp"
#include "checks/report/dfm_report_xml.hpp"
#include "checks/run/dfm_categories.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Mils at resolution 1000: 10,000 units a mil.
constexpr std::int32_t kMil = 10000;

// Makes a finding at (1, 2) mil. A second layer of 0 means there is none: 3 with 12 is reported as
// "3,12", 10 with 0 as "10".
GX_MARKER Point(std::int32_t layer, std::int32_t second, std::string text) {
    GX_MARKER marker = MakeErrorMarker(layer, {kMil, 2 * kMil});
    marker.second = second;
    marker.text = std::move(text);
    return marker;
}

// Makes a measured finding from (0, 0) to (3, 4) mil, whose length is a round 5. It is returned by
// value, so it outlives the local list.
GX_MARKER Arrow(std::int32_t layer) {
    MARKER_LIST list;
    return AddDistanceMarker(list, layer, {0, 0}, {3 * kMil, 4 * kMil});
}

// The readers of the report know its layer attribute as "number(s)", which
// is no XML name; a conforming parser reads the rest once it is renamed.
constexpr const char* kLayerKey = "numbers";

bool LoadReport(pugi::xml_document& document, std::string bytes) {
    // The searched text is 11 characters long, with its leading blank and equals sign. The
    // replacement does not contain it, so the loop moves on and ends.
    for (std::size_t at = 0; (at = bytes.find(" number(s)=", at)) != std::string::npos;) {
        bytes.replace(at, 11, " numbers=");
    }
    // The default options of pugixml drop the XML declaration, so it is asked for by its own flag.
    // load_buffer works on a copy, so the document stays valid after bytes is gone.
    return document.load_buffer(bytes.data(), bytes.size(),
                                pugi::parse_default | pugi::parse_declaration);
}

class DfmReportXmlTest : public ::testing::Test {
protected:
    DfmReportXmlTest()
        : path_(
              (fs::temp_directory_path() /
               ("kv-dfm-report-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".xml"))
                  .string()) {}
    // Removing a file that was not written is no error, so a test that failed early cleans up the
    // same way.
    ~DfmReportXmlTest() override { fs::remove(path_); }

    // Reads in binary, so the tests see the single bytes of the encoding unchanged.
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    DisplayUnitsScope units_{kUnitsMil, 1000};
    std::string path_;
};

TEST_F(DfmReportXmlTest, DocumentReadsBackWithCategoriesLayersAndFindings) {
    DFM_VIOLATIONS_BY_CATEGORY index;
    RecordInCategory(index, kDfmMinimumSpacing, Arrow(2));
    RecordInCategory(index, kDfmThermal, Point(2, 0, "thermal a"));
    RecordInCategory(index, kDfmThermal, Point(10, 0, "thermal b"));
    RecordInCategory(index, kDfmThermal, Point(2, 0, "thermal c"));
    RecordInCategory(index, kDfmDrill, Point(3, 12, "R&D <\xC3\xA9>"));
    RecordInCategory(index, kDfmDrill, Point(4, 0, "say \"hi\" \xE2\x82\xAC"));
    // Category 9 has no element name; its finding is left out, as the list of categories below
    // shows.
    RecordInCategory(index, 9, Point(1, 0, "beyond the names"));
    ASSERT_TRUE(WriteDFMReportXml(index, "job\xE2\x82\xAC", path_));

    const std::string bytes = Bytes();
    EXPECT_NE(bytes.find("<Layer number(s)=\"3,12\">"), std::string::npos);
    // The report is in ISO-8859-1: the two UTF-8 bytes of the accented letter become the one byte
    // E9. The ampersand and the less-than sign are escaped, the greater-than sign is not.
    EXPECT_NE(bytes.find("R&amp;D &lt;\xE9>"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\xC3\xA9"), std::string::npos);
    EXPECT_NE(bytes.find("\n  <Thermal>"), std::string::npos);

    pugi::xml_document document;
    ASSERT_TRUE(LoadReport(document, bytes)) << bytes;
    const pugi::xml_node declaration = document.first_child();
    ASSERT_EQ(declaration.type(), pugi::node_declaration);
    EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
    EXPECT_STREQ(declaration.attribute("encoding").value(), "ISO-8859-1");
    EXPECT_STREQ(declaration.attribute("standalone").value(), "yes");
    const pugi::xml_node root = document.child("DFMReport");
    EXPECT_STREQ(root.attribute("units").value(), "mil");
    // The euro sign does not exist in ISO-8859-1 and is written as a question mark.
    EXPECT_STREQ(root.attribute("job").value(), "job?");

    std::vector<std::string> categories;
    for (const pugi::xml_node category : root.children()) {
        categories.emplace_back(category.name());
    }
    // The spacing finding was recorded first but comes last, so the order does not follow the
    // recording.
    EXPECT_EQ(categories, (std::vector<std::string>{"Thermal", "Drill", "MinimumSpacing"}));

    std::vector<std::string> thermal;
    for (const pugi::xml_node layer : root.child("Thermal").children("Layer")) {
        for (const pugi::xml_node finding : layer.children()) {
            thermal.push_back(std::string(layer.attribute(kLayerKey).value()) + " " +
                              finding.name() + " " + finding.attribute("info").value());
        }
    }
    // Layers are ordered as text, which puts "10" before "2". Findings on one layer share an
    // element and keep the order they were recorded in.
    EXPECT_EQ(thermal, (std::vector<std::string>{"10 Violation thermal b", "2 Violation thermal a",
                                                 "2 Violation thermal c"}));

    const pugi::xml_node drill = root.child("Drill").child("Layer");
    EXPECT_STREQ(drill.attribute(kLayerKey).value(), "3,12");
    EXPECT_STREQ(drill.child("Violation").attribute("where").value(), "1 2");
    // The parser hands text back as UTF-8, so the letter has two bytes again.
    EXPECT_STREQ(drill.child("Violation").attribute("info").value(), "R&D <\xC3\xA9>");
    EXPECT_TRUE(drill.child("Violation").attribute("dist").empty());
    EXPECT_STREQ(drill.next_sibling("Layer").child("Violation").attribute("info").value(),
                 "say \"hi\" ?");

    // A measured finding becomes a Value with both ends and a dist but no info; a point becomes a
    // Violation with one place and no dist.
    const pugi::xml_node value = root.child("MinimumSpacing").child("Layer").child("Value");
    EXPECT_STREQ(value.attribute("where").value(), "0,0 3,4");
    EXPECT_STREQ(value.attribute("dist").value(), "5");
    EXPECT_TRUE(value.attribute("info").empty());
}

TEST_F(DfmReportXmlTest, NothingFoundGivesTheRootAloneAndABadPathFails) {
    ASSERT_TRUE(WriteDFMReportXml({}, "j", path_));
    pugi::xml_document document;
    ASSERT_TRUE(LoadReport(document, Bytes()));
    EXPECT_TRUE(document.child("DFMReport").first_child().empty());
    // The folder in this path does not exist, so the file can't be opened.
    EXPECT_FALSE(WriteDFMReportXml({}, "j", path_ + ".missing/x.xml"));
}

} // namespace

} // namespace kv
