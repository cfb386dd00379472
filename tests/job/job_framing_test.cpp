/*
 * Checks the framing of job files: the header line, the tagged records with and without a size,
 * the end tags, and the settings, side state, blankouts and net names that records carry. Tests
 * either assemble bytes by hand with Header, U32, Tag and Record or let the writer produce a file,
 * and then read it through Load, which turns a refused open and an aborted read into one error
 * number. Much of the state involved is global, so the fixture restores it when a test ends.
 * Round-trip tests wipe that state between writing and reading, so the values they find must come
 * from the file.
 */
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_header_records.hpp"
#include "job/file/job_net_records.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_test_support.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

// Goes through the real header writer, which puts down whatever version it is given. That is how
// tests get files of version 0 or 15, although 14 is the highest the reader accepts.
std::string Header(int version) {
    STRING_WRITER w;
    WriteJobHeader(w, version);
    return w.bytes;
}

std::string U32(std::uint32_t value) {
    STRING_WRITER w;
    w.WriteU32(value);
    return w.bytes;
}

// A tag takes one byte in the file, so the cast keeps only the low eight bits of the number.
std::string Tag(int tag) {
    return std::string(1, static_cast<char>(tag));
}

// A sized record of the tag with the payload.
std::string Record(int tag, const std::string& payload) {
    // The size counts the payload alone, not the tag or the size field. Record(50, "anything") is
    // the tag byte, a 32-bit 8 and eight characters, 13 bytes in total.
    return Tag(tag) + U32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// The job's own state, put back after each test.
class JobFraming : public JobFileTest {
protected:
    JobFraming() { CamSettings().InitSettingsDefaults(); }
    ~JobFraming() override {
        // This body runs before the members are destroyed, so boardScope still holds its job while
        // the global state is reset.
        CamSettings().InitSettingsDefaults();
        JobSideState() = JOB_SIDE_STATE{};
        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        NetNames().Clear();
        // Loading a job can change the units of the database, so the values taken when the fixture
        // was built are put back for later tests.
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    // Opens and reads the records of the file; 0 or the error reported.
    int Load(const std::string& bytes, std::uint8_t readerFlags = 0) {
        const std::string path = Write("job.bin", bytes);
        // A new object for each load keeps the version and flags of an earlier file out of the
        // next result. It stays a member so that tests can look at them after Load returns.
        job = std::make_unique<JOB_FILE>();
        job->readerFlags = readerFlags;
        if (!OpenJobFileForReading(*job, path)) {
            // An open that fails returns false and leaves its number behind, while a failing
            // record read aborts. Header errors such as a wrong version therefore come out here,
            // record errors through AbortCode below.
            return LastErrorNumber();
        }
        return AbortCode([this] { ReadJobRecords(*job); });
    }

    JobScope boardScope;
    std::unique_ptr<JOB_FILE> job;

private:
    // The initialisers of these two run as the fixture is constructed, before a test body can load
    // a file.
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

TEST_F(JobFraming, HeaderLineIsTheTextItsVersionAndANul) {
    // The explicit length of 35 keeps the closing NUL in the expected string; built from the
    // literal alone, it would stop after the line break at 34.
    EXPECT_EQ(Header(14), std::string("Brisvel Technology Zorb7 JOB V14\r\n\0", 35));
    EXPECT_EQ(ParseJobHeaderVersion("Brisvel Technology Zorb7 JOB V3\n"), 3);
    // The parser needs neither the carriage return nor the NUL. A line that does not match gives
    // -1 rather than 0, because 0 is a version the reader accepts.
    EXPECT_EQ(ParseJobHeaderVersion("Brisvel Technology Zorb7 JOB X3"), -1);
}

TEST_F(JobFraming, CorruptedInputsGiveTheirErrors) {
    // Eight bytes of payload for a record that holds four, so the size is honest but does not suit
    // the tag.
    const std::string twoU32 = U32(0) + U32(0);
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    // A case expecting 0 shows what the reader tolerates: version 0 has no size field after the
    // tag, and an unknown tag is skipped by its size. Such a skip must still stay inside the file:
    // tag 60 claims 100 bytes and has one, which counts as truncated. A file that stops without an
    // end tag is truncated too, even when its last record is complete.
    const Case cases[] = {
        {"another first line", std::string("G04 not a job*\r\n"), kErrNotJobFile},
        {"version 15", Header(15) + Tag(kTagEnd), kErrJobVersion},
        {"version 0 without lengths", Header(0) + Tag(kTagResolutionMarker) + U32(1) + Tag(kTagEnd),
         0},
        {"tag 50 passed over", Header(2) + Record(50, "anything") + Tag(kTagEnd), 0},
        {"end of file after a record", Header(2) + Record(kTagResolutionMarker, U32(1)),
         kErrJobTruncated},
        {"end of file inside a record", Header(2) + Tag(kTagResolutionMarker) + U32(4) + "\x01",
         kErrJobTruncated},
        {"unknown tag longer than the file", Header(2) + Tag(60) + U32(100) + "x",
         kErrJobTruncated},
        {"tag 7", Header(2) + Tag(kTagCorruptionMarker) + Tag(kTagEnd), kErrJobCorrupt},
        {"a known tag with a longer payload",
         Header(2) + Record(kTagResolutionMarker, twoU32) + Tag(kTagEnd), kErrJobCorrupt},
        {"a D-code table nobody can read", Header(14) + Tag(kTagDCodeTable) + Tag(kTagEnd),
         kErrJobCorrupt},
        {"a resolution factor of neither 100 nor 1000",
         Header(14) + Record(kTagResolutionFactor, U32(10)) + Tag(kTagEnd), kErrJobCorrupt},
        {"net names with a length beyond the file",
         Header(14) + Record(kTagNetNames, U32(1) + U32(0xFFFFFFFF) + "ab" + U32(0)) + Tag(kTagEnd),
         kErrNotJobFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Load returns the last error number when the open fails, so one left by the previous case
        // could be mistaken for this one.
        SetLastErrorNumber(0);
        EXPECT_EQ(Load(c.bytes), c.code);
    }
}

TEST_F(JobFraming, TheVersionErrorNamesBothVersions) {
    EXPECT_EQ(Load(Header(15) + Tag(kTagEnd)), kErrJobVersion);
    EXPECT_NE(LastErrorText().find("Job file version V15 is not supported.\n"
                                   "Highest version supported by this product is V14"),
              std::string::npos);
}

TEST_F(JobFraming, EndRecord101DeclaresNetIdsAndTheVersionIsKept) {
    // The value of this end record follows its tag directly, with no size between them.
    ASSERT_EQ(Load(Header(3) + Tag(kTagEndWithNetIds) + U32(kEndRecordValue)), 0);
    EXPECT_EQ(job->version, 3);
    EXPECT_TRUE(job->Has(kJobElementsCarryNetIds));
}

TEST_F(JobFraming, NestingBeyondTheLimitIsCorrupt) {
    const std::string path = Write("nest.bin", Header(14));
    JOB_FILE file;
    ASSERT_TRUE(OpenJobFileForReading(file, path));
    // A std::function, because the lambda has to call itself by name. Each call holds its level
    // open while it goes deeper, so descend(n) has n + 1 levels open at its deepest point.
    std::function<void(int)> descend = [&](int depth) {
        const JOB_NESTING_LEVEL level(file);
        if (depth > 0) {
            descend(depth - 1);
        }
    };
    // With kMaxJobNesting - 1 exactly the limit is open at once, which is allowed. One more call
    // aborts, and the count must still return to 0 as the stack unwinds, including the level that
    // was refused.
    EXPECT_EQ(AbortCode([&] { descend(kMaxJobNesting - 1); }), 0);
    EXPECT_EQ(file.nesting, 0);
    EXPECT_EQ(AbortCode([&] { descend(kMaxJobNesting); }), kErrJobCorrupt);
    EXPECT_EQ(file.nesting, 0);
}

// Without the component code the job library has no reader of them.
TEST_F(JobFraming, ComponentRecordsArePassedOverWithoutTheirReaders) {
    // The payloads are plain words that no reader could take for real records; only their sizes
    // lead past them, and an empty payload is skipped the same way.
    const std::string bytes = Header(14) + Record(kTagPackages, "blob") +
                              Record(kTagComponents, "more") + Record(kTagDCodeAngles, "") +
                              Tag(kTagEnd);
    ASSERT_EQ(Load(bytes), 0);
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(JobFraming, HeaderSettingsAndNetRecordsReadBackAsWritten) {
    CAM_SETTINGS& settings = CamSettings();
    settings.SetU32(0x060, 250);  // snap tolerance
    settings.SetU8(0x18A, 0x07);  // Gerber import format
    settings.SetU32(0x058, 1200); // frame margin x
    settings.SetU32(0x048, 3000); // silkscreen clearance
    settings.SetU8(0x066, 3);     // mm
    JOB_SIDE_STATE& side = JobSideState();
    side.frame = {-10, -20, 30, 40};
    side.gridStep = {5, 6};
    side.marker = lPOINT{7, 8};
    side.view.zoom = 2.5;
    side.plotterResolution = 4;
    side.referenceJobLayer = 12;
    AddBlankout({1, 2, 3, 4});
    SetBlankoutsShown(true);
    side.palette[0] = 0x42;
    for (const char* name : {"GND", "VCC", "CLK", "DATA"}) {
        NetNames().FindOrAdd(name);
    }
    SetCurrentLayer(9);
    // Copies, because settings and side are references to the global state that is reset before
    // the file is read.
    const CAM_SETTINGS written = settings;
    const JOB_SIDE_STATE writtenSide = side;

    const std::string path = root + "/round.bin";
    JOB_FILE out;
    out.writerOptions = kJobWriteNetIds;
    ASSERT_TRUE(OpenJobFileForWriting(out, path, {.version = 14}));
    WriteJobRecords(out, SET_OF_SMALL_INTS{});
    // The end record is a separate call. Without it the reader would report a truncated file.
    WriteJobEnd(out);
    ASSERT_TRUE(CloseJobFile(out));

    settings.InitSettingsDefaults();
    side = JOB_SIDE_STATE{};
    DeleteAllBlankouts();
    SetBlankoutsShown(false);
    NetNames().Clear();
    SetCurrentLayer(1);
    ASSERT_EQ(Load(Read(path)), 0);
    EXPECT_EQ(settings.U32(0x060), 250U);
    EXPECT_EQ(settings.U8(0x18A), 0x07);
    EXPECT_EQ(settings.U32(0x058), 1200U);
    EXPECT_EQ(settings.U32(0x048), 3000U);
    EXPECT_EQ(settings.U8(0x066), 3);
    // The test never sets this flag itself; it is expected to follow from the unit byte 3 in the
    // loaded settings.
    EXPECT_TRUE(MetricDatabase());
    EXPECT_EQ(side.frame.maxy, writtenSide.frame.maxy);
    EXPECT_EQ(side.gridStep.y, 6);
    ASSERT_TRUE(side.marker.has_value());
    EXPECT_EQ(side.marker->y, 8);
    EXPECT_EQ(side.view.zoom, 2.5);
    EXPECT_EQ(side.plotterResolution, 4);
    EXPECT_EQ(side.referenceJobLayer, 12U);
    ASSERT_EQ(Blankouts().rects.size(), 1U);
    EXPECT_TRUE(AreBlankoutsActive());
    EXPECT_EQ(side.palette[0], 0x42);
    EXPECT_EQ(CurrentLayer(), 9);
    // Names are numbered downwards after the three reserved ones, so the first name added gets -4.
    const std::map<std::string, std::int32_t, std::less<>> nets = {
        {"?", -1},   {"<Several>", -2}, {"N/C", -3}, {"GND", -4},
        {"VCC", -5}, {"CLK", -6},       {"DATA", -7}};
    EXPECT_EQ(NetNames().Entries(), nets);
    EXPECT_TRUE(job->Has(kJobElementsCarryNetIds));
    // Compares the whole settings block, which also covers offsets not checked one by one above.
    EXPECT_EQ(settings, written);
}

TEST_F(JobFraming, ALowResFileIsScaledByTheFactorAndKeptSettingsAreNotRead) {
    STRING_WRITER header;
    JobSideState().frame = {0, 0, 10, 20};
    JobSideState().gridStep = {0, 3};
    CamSettings().SetU32(0x060, 5);
    WriteJobHeaderPayload(header);
    // No resolution marker: whole micrometres in a factor-100 database.
    const std::string bytes = Header(14) + Record(kTagJobHeader, header.bytes) + Tag(kTagEnd);
    // A value found neither in the file nor among the expected results, so the 500 below can only
    // be the stored 5 times 100.
    CamSettings().SetU32(0x060, 99);
    ASSERT_EQ(Load(bytes), 0);
    EXPECT_EQ(JobSideState().frame.maxy, 2000);
    // The stored x step is 0, which scaling leaves at 0; the reader raises it to 1. The y step is
    // simply 3 times 100.
    EXPECT_EQ(JobSideState().gridStep.x, 1);
    EXPECT_EQ(JobSideState().gridStep.y, 300);
    EXPECT_EQ(CamSettings().U32(0x060), 500U);

    CamSettings().SetU32(0x060, 99);
    ASSERT_EQ(Load(bytes, kJobKeepSettings), 0);
    EXPECT_EQ(CamSettings().U32(0x060), 99U);
    // Keeping the settings does not disturb the frame. Scaling the already scaled value again
    // would give 200000.
    EXPECT_EQ(JobSideState().frame.maxy, 2000);
}

TEST_F(JobFraming, SideRecordsFollowTheirLoadRules) {
    JOB_SIDE_STATE& side = JobSideState();
    // A box list is a count followed by four 32-bit coordinates per box, here one box of 16 bytes.
    const std::string oneBox = U32(1) + std::string(16, '\x01');
    // A reference layer below 2 is ignored; kept settings empty the box list.
    side.referenceJobLayer = 7;
    side.referenceJobName = "ref.bin";
    AddBlankout({0, 0, 1, 1});
    SetBlankoutsShown(true);
    ASSERT_EQ(Load(Header(14) + Record(kTagImportedJobLayer, U32(1)) + Record(kTagBoxList, oneBox) +
                       Tag(kTagEnd),
                   kJobKeepSettings),
              0);
    EXPECT_EQ(side.referenceJobLayer, 7U);
    EXPECT_EQ(side.referenceJobName, "ref.bin");
    EXPECT_TRUE(Blankouts().rects.empty());
    EXPECT_FALSE(Blankouts().flags & kBlankoutsShown);

    ASSERT_EQ(Load(Header(14) + Record(kTagImportedJobLayer, U32(2)) + Record(kTagBoxList, oneBox) +
                   Tag(kTagEnd)),
              0);
    EXPECT_EQ(side.referenceJobLayer, 2U);
    // The record holds only a layer number, so accepting it drops the name that belonged to the
    // earlier reference.
    EXPECT_EQ(side.referenceJobName, "");
    EXPECT_EQ(Blankouts().rects.size(), 1U);
    EXPECT_TRUE(AreBlankoutsActive());
}

TEST_F(JobFraming, BlankoutsRoundTripInOrderOnlyWhileShown) {
    const std::vector<lRECT> boxes = {{5, 6, 7, 8}, {-1, -2, 30, 40}};
    const std::string path = root + "/boxes.bin";
    for (const bool shown : {true, false}) {
        for (const lRECT& box : boxes) {
            AddBlankout(box);
        }
        // Boxes are written only while they are shown, so in the second pass the file has none,
        // whatever the list holds.
        SetBlankoutsShown(shown);
        JOB_FILE out;
        ASSERT_TRUE(OpenJobFileForWriting(out, path, {.version = 14}));
        WriteJobRecords(out, SET_OF_SMALL_INTS{});
        WriteJobEnd(out);
        ASSERT_TRUE(CloseJobFile(out));

        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        ASSERT_EQ(Load(Read(path)), 0);
        EXPECT_EQ(Blankouts().rects, shown ? boxes : std::vector<lRECT>{}) << shown;
        EXPECT_EQ(AreBlankoutsActive(), shown) << shown;
    }
}

TEST_F(JobFraming, LayersOnlyWritesNoOtherRecord) {
    const std::string path = root + "/layers.bin";
    JOB_FILE out;
    out.writerOptions = kJobLayersOnly;
    ASSERT_TRUE(OpenJobFileForWriting(out, path, {.version = 14}));
    WriteJobRecords(out, SET_OF_SMALL_INTS{});
    WriteJobEnd(out);
    ASSERT_TRUE(CloseJobFile(out));
    // Without the net id option the file closes with the plain end tag, and nothing stands between
    // it and the header.
    EXPECT_EQ(Read(path), Header(14) + Tag(kTagEnd));
}

TEST_F(JobFraming, ATableOfTheReservedNamesIsNotWritten) {
    const NET_NAME_TABLE table;
    const std::string path = root + "/nets.bin";
    JOB_FILE out;
    // With no header line, a record that is not written leaves the file completely empty.
    ASSERT_TRUE(OpenJobFileForWriting(out, path, {.version = 14, .writeHeader = false}));
    WriteNetNameRecord(out, table);
    ASSERT_TRUE(CloseJobFile(out));
    EXPECT_EQ(Read(path), "");
}

TEST_F(JobFraming, ImportedNetsTakeTheJobsIds) {
    for (const char* name : {"A", "B", "C", "D"}) {
        NetNames().FindOrAdd(name);
    }
    // The two tables give different ids to the same names: A is -4 in the job and -7 in the file,
    // C is -6 and -5. X and Y are new to the job and take the next free ids, -8 and -9.
    NET_NAME_TABLE file;
    for (const char* name : {"X", "C", "Y", "A"}) {
        file.FindOrAdd(name);
    }
    STRING_WRITER table;
    WriteNetNameTable(table, file);
    ASSERT_EQ(Load(Header(14) + Record(kTagNetNames, table.bytes) + Tag(kTagEnd), kJobImport), 0);
    EXPECT_EQ(job->importedNetIds.at(file.Find("A")), NetNames().Find("A"));
    EXPECT_EQ(job->importedNetIds.at(file.Find("C")), NetNames().Find("C"));
    EXPECT_EQ(job->importedNetIds.at(file.Find("X")), -8);
    EXPECT_EQ(job->importedNetIds.at(file.Find("Y")), -9);
    EXPECT_FALSE(job->importedNetIds.contains(kNetNumberNone)) << "reserved ids stay";
    EXPECT_EQ(NetNames().Count(), kReservedNetNames + 6);
}

TEST_F(JobFraming, IdentifyJobFileLooksAtTheExtensionFirst) {
    RegisterJobFileCheck();
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // A result of 0 means a job file, 2 means some other file, and 1, further down, a file that is
    // not there. Version 0 is refused here although the record reader accepts it.
    const Case cases[] = {
        {"upper.BIN", Header(7), 0},
        {"wrong.txt", Header(7), 2},
        {"version0.bin", Header(0), 2},
        {"other.bin", "G04*", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileService().IdentifyJobFile(Write(c.name, c.bytes)), c.result);
    }
    EXPECT_EQ(IdentifyJobFile(root + "/missing.bin"), 1);
    // Without a registered check the file service answers 2 even for the file it accepted before.
    SetJobFileCheck(nullptr);
    EXPECT_EQ(FileService().IdentifyJobFile(root + "/upper.BIN"), 2);
}

} // namespace
} // namespace kv
