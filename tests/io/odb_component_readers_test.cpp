/*
 * Exercises the two readers that InstallImportReaders puts into OdbComponentReaders, one for
 * package text and one for component text. The first returns a map from package numbers in the
 * file to those in the job, and the second takes such a map to place components with the right
 * package. Each test writes a small text file, calls the reader on a job of its own and looks at
 * what arrived there.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/install_readers.hpp"
#include "io/odb/odb_component_readers.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace kv {
namespace {

// The two scopes are members, so they are in place before the constructor body installs the
// readers and end only after the destructor body has cleared the component readers.
class OdbComponentReadersTest : public JobTablesTest {
protected:
    OdbComponentReadersTest() { InstallImportReaders(); }
    ~OdbComponentReadersTest() override { OdbComponentReaders() = {}; }

    ImportReaderScope gerber{ImportKind::kGerber, {}};
    ImportReaderScope drills{ImportKind::kDrillRout, {}};
};

// The installed package reader merges by name into the given job, and a
// file it cannot read adds nothing.
TEST_F(OdbComponentReadersTest, ThePackageTextMergesIntoTheJob) {
    const auto& read = OdbComponentReaders().readPackageTextFile;
    ASSERT_TRUE(read);
    const std::string path = root + "/eda.txt";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the reader opens it.
    std::ofstream(path) << ("UNITS=MM\nPKG R0603 0.8 -0.8 -0.4 0.8 0.4\nRC -0.8 -0.4 1.6 "
                            "0.8\nPIN 1\nSQ -0.5 0 0.2\nPKG SOT23 0.95 -1.5 -0.7 1.5 "
                            "0.7\nRC -1.5 -0.7 3 1.4\nPIN 1\nSQ -0.95 -1 0.2\n");
    Job job;
    QXT::AddDefaultPackage(QXT::JobPackages(job), "SOT23");
    std::map<int, int> map;
    // The result counts the packages added. SOT23 is second in the file but already 0 in the job,
    // so 1 maps to 0; R0603 is new, is appended as 1, and so 0 maps to 1.
    EXPECT_EQ(read(job, path, map), 1);
    EXPECT_EQ(map, (std::map<int, int>{{0, 1}, {1, 0}}));
    EXPECT_EQ(QXT::JobPackages(job)[1].name, "R0603");

    EXPECT_THROW(read(job, root + "/missing", map), std::runtime_error);
    EXPECT_EQ(QXT::JobPackages(job).Count(), 2);
}

// The components file places its components on the layer with the package
// ids of the merged package text.
TEST_F(OdbComponentReadersTest, TheComponentsFileLandsOnTheLayer) {
    const auto& read = OdbComponentReaders().readComponentTextFile;
    ASSERT_TRUE(read);
    const std::string path =
        Write("layers/comp_+_bot/components", "UNITS=MM\nCMP 0 10 20 90 N R1\nPRP VALUE 10k\n"
                                              "CMP 1 30 20 0 M U1\n");
    Job job;
    QXT::AddDefaultPackage(QXT::JobPackages(job), "R0603");
    QXT::AddDefaultPackage(QXT::JobPackages(job), "SOT23");
    // With this map component 0 of package 0 gets package 1, and component 1 of package 1 gets
    // package 0.
    read(job, path, 3, {{0, 1}, {1, 0}});
    const CurrentJobScope current(job);
    std::vector<QXT::ComponentInfo> placed;
    ForEachElementInLayers(SingleLayerSet(3), [&placed] {
        placed.push_back(
            *static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component);
        return true;
    });
    ASSERT_EQ(placed.size(), 2U);
    // Sorted by designator so that the checks do not depend on the order of the walk.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.refDesignator < b.refDesignator; });
    EXPECT_EQ(placed[0].refDesignator, "R1");
    EXPECT_EQ(placed[0].packageId, 1U);
    // In this bottom side file the flag runs against the letter: N gives a mirrored component and
    // M one that is not.
    EXPECT_TRUE(placed[0].mirrorX);
    EXPECT_EQ(placed[0].properties, "VALUE=10k");
    EXPECT_EQ(placed[1].packageId, 0U);
    EXPECT_FALSE(placed[1].mirrorX);
}

} // namespace
} // namespace kv
