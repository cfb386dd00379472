/*
 * Saves package lists and D-code angles as job file records and reads them back. The fixture
 * registers the record handlers, then each test writes a file and loads it into a separate job, so
 * that what is found there can only have come from the file. Order matters for the angles: their
 * record has to precede the D-codes it turns.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "camcommon/components/component_job_records.hpp"
#include "camcommon/components/dcode_angles.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_dcode_records.hpp"
#include "job/file/job_file.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

class ComponentJobRecords : public JobTablesTest {
protected:
    ComponentJobRecords() {
        UseCoarseInchJob();
        InstallComponentJobRecords();
    }
};

TEST_F(ComponentJobRecords, PackagesLoadInPlaceAndImportMerged) {
    QXT::PackageList& packages = QXT::JobPackages();
    for (const char* name : {"R0603", "SOIC8", "R0603"}) {
        QXT::AddDefaultPackage(packages, name);
    }
    // One field is changed from its default so that the comparison covers more than freshly made
    // packages; the repeated R0603 shows that loading does not merge names.
    packages[1].manufacturerPartNumber = "LM358";
    const std::string path = root + "/job.bin";
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));

    Job loaded;
    ASSERT_TRUE(LoadJobFile(loaded, path, false));
    const QXT::PackageList& read = QXT::JobPackages(loaded);
    ASSERT_EQ(read.Count(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(read[i].SameBytes(packages[i])) << i;
    }

    // Into a job that has SOIC8: only R0603 is new (twice, as in the file).
    Job target;
    QXT::AddDefaultPackage(QXT::JobPackages(target), "SOIC8");
    ASSERT_TRUE(ImportJobFile(target, path, 1, 0, 0, false, false, false));
    EXPECT_EQ(QXT::JobPackages(target).Count(), 3);
}

TEST_F(ComponentJobRecords, AnglesTurnTheDCodesReadAfterThem) {
    BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRect, 100, 50));
    BoardDCodes().SetDCodeShape(11, MakeShape(kShapeRect, 100, 50));
    // D11 has a shape but no angle, and D12 an angle but no shape, so each side has an entry
    // without a partner.
    const DCodeAngleList angles{{10, 30}, {12, 90}};
    EXPECT_EQ(ReadDCodeAngles(SerializeDCodeAngles(angles)), angles);
    EXPECT_EQ(LookupDCodeAngle(angles, 11), 0.0);
    EXPECT_TRUE(ReadDCodeAngles("").empty());
    // Input that cannot be parsed throws, whereas an empty string is a valid empty list.
    EXPECT_THROW(ReadDCodeAngles("\x0A\x7F"), std::runtime_error);

    const std::string path = root + "/angles.bin";
    JOB_FILE out;
    ASSERT_TRUE(OpenJobFileForWriting(out, path, {.version = 14, .fullJob = false}));
    const std::string bytes = SerializeDCodeAngles(angles);
    // Written ahead of the D-codes, because the angles are applied to those read later.
    WriteJobRecordBlob(out.stream, kTagDCodeAngles, bytes.data(),
                       static_cast<std::uint32_t>(bytes.size()));
    WriteJobDCodes(out, SET_OF_SMALL_INTS([](int) { return true; }, 0));
    WriteJobEnd(out);
    ASSERT_TRUE(CloseJobFile(out));

    // From here on the board calls work on a new job without the shapes defined above.
    JobScope fresh;
    JOB_FILE in;
    ASSERT_TRUE(OpenJobFileForReading(in, path));
    EXPECT_EQ(AbortCode([&] { ReadJobRecords(in); }), 0);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(10)->rotation, 30);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(11)->rotation, 0);
    EXPECT_TRUE(AnyDCodeHasAngle());
    // Built again from the D-codes, the list lacks D12, since no such D-code was there to take its
    // 90 degrees.
    EXPECT_EQ(BuildDCodeAngles(), (DCodeAngleList{{10, 30}}));
}

} // namespace
} // namespace kv
