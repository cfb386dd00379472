#include "../job/job_tables_fixture.hpp"
#include "board/job.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/install_readers.hpp"
#include "io/odb/odb_component_readers.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace kv {
namespace {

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
    EXPECT_FALSE(OdbComponentReaders().readComponentTextFile);
    const std::string path = root + "/eda.txt";
    std::ofstream(path) << ("UNITS=MM\nPKG R0603 0.8 -0.8 -0.4 0.8 0.4\nRC -0.8 -0.4 1.6 "
                            "0.8\nPIN 1\nSQ -0.5 0 0.2\nPKG SOT23 0.95 -1.5 -0.7 1.5 "
                            "0.7\nRC -1.5 -0.7 3 1.4\nPIN 1\nSQ -0.95 -1 0.2\n");
    Job job;
    QXT::AddDefaultPackage(QXT::JobPackages(job), "SOT23");
    std::map<int, int> map;
    EXPECT_EQ(read(job, path, map), 1);
    EXPECT_EQ(map, (std::map<int, int>{{0, 1}, {1, 0}}));
    EXPECT_EQ(QXT::JobPackages(job)[1].name, "R0603");

    EXPECT_THROW(read(job, root + "/missing", map), std::runtime_error);
    EXPECT_EQ(QXT::JobPackages(job).Count(), 2);
}

} // namespace
} // namespace kv
