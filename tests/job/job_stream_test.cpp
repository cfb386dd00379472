/*
 * Writes scratch files through JOB_STREAM, reads them back and checks the bytes, the values and
 * the errors. Written fields gather in a buffer that reaches the disk as it overflows, so a file
 * is compared after Close has succeeded. Reads follow the order of the writes; a bad length or a
 * short file aborts the read, and AbortCode turns the abort into an error number. The counter and
 * the string writer share one writer interface, so one function can size a record and then write
 * it.
 */
#include "job/file/job_file_errors.hpp"
#include "job/file/job_stream.hpp"
#include "job_test_support.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

using JobStream = JobFileTest;

TEST_F(JobStream, EveryFieldKindReadsBackAsWritten) {
    const std::string path = root + "/fields.bin";
    JOB_STREAM out;
    ASSERT_TRUE(out.OpenForWriting(path));
    out.WriteU8(0xAB);
    out.WriteU16(0xBEEF);
    out.WriteI16(-2);
    out.WriteU32(0xDEADBEEF);
    out.WriteI32(-123456789);
    out.WriteF64(-2.5e-7);
    out.WritePoint({-7, 2147483647});
    out.WriteBox({-1, -2, 3, 4});
    out.WriteCountedString("net");
    ASSERT_TRUE(out.Close());

    // Little-endian on disk, strings counted with their NUL.
    const std::string bytes = Read(path);
    // 0xBEEF lies on disk as EF BE and -2 as FE FF, so the first three fields take 1 + 2 + 2 = 5
    // bytes.
    EXPECT_EQ(bytes.substr(0, 5), std::string("\xAB\xEF\xBE\xFE\xFF", 5));
    // The count stored for "net" is 4, three letters and the NUL, which makes the last field 4 + 4
    // = 8 bytes long.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\x04\0\0\0net\0", 8));

    JOB_STREAM in;
    ASSERT_TRUE(in.OpenForReading(path));
    EXPECT_EQ(in.ReadU8(), 0xAB);
    EXPECT_EQ(in.ReadU16(), 0xBEEF);
    EXPECT_EQ(in.ReadI16(), -2);
    EXPECT_EQ(in.ReadU32(), 0xDEADBEEFU);
    EXPECT_EQ(in.ReadI32(), -123456789);
    EXPECT_EQ(in.ReadF64(), -2.5e-7);
    const lPOINT point = in.ReadPoint();
    EXPECT_EQ(point.x, -7);
    EXPECT_EQ(point.y, 2147483647);
    const lRECT box = in.ReadBox();
    EXPECT_EQ(box.minx, -1);
    EXPECT_EQ(box.maxy, 4);
    EXPECT_EQ(in.ReadCountedString(), "net");
    EXPECT_EQ(in.Remaining(), 0U);
    EXPECT_EQ(in.ReadByteOrEnd(), -1);
}

TEST_F(JobStream, LengthsAreBoundedByTheBytesLeftAndShortReadsAreTruncation) {
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(JOB_STREAM&)> read;
        int code;
    };
    // A counted string holds at least its NUL, so a count of 0 is as corrupt as 0xFFFFFFFF with
    // two bytes left. A given length that exceeds the bytes left is corrupt too, while a
    // fixed-size read or a skip that runs out is truncation.
    const Case cases[] = {
        {"string length 0xFFFFFFFF", std::string("\xFF\xFF\xFF\xFFxy", 6),
         [](JOB_STREAM& s) { s.ReadCountedString(); }, kErrJobCorrupt},
        {"string length 0", std::string("\0\0\0\0", 4),
         [](JOB_STREAM& s) { s.ReadCountedString(); }, kErrJobCorrupt},
        {"blob longer than the file", "abc", [](JOB_STREAM& s) { s.ReadBlob(4); }, kErrJobCorrupt},
        {"u32 of three bytes", "abc", [](JOB_STREAM& s) { s.ReadU32(); }, kErrJobTruncated},
        {"skip past the end", "abc", [](JOB_STREAM& s) { s.Skip(4); }, kErrJobTruncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("case.bin", c.bytes);
        JOB_STREAM in;
        ASSERT_TRUE(in.OpenForReading(path));
        // AbortCode returns whatever number is set when the abort arrives, so the number left by
        // the case before must be gone.
        SetLastErrorNumber(0);
        EXPECT_EQ(AbortCode([&] { c.read(in); }), c.code);
        if (c.code == kErrJobCorrupt) {
            EXPECT_NE(LastErrorText().find("'" + path + "' is an invalid"), std::string::npos);
        }
    }
}

TEST_F(JobStream, ACountingPassSizesWhatTheWritingPassWrites) {
    // Taking the base class lets one field list run against both the counter and the writer, so
    // the two passes cannot differ in their fields.
    const auto record = [](BYTE_WRITER& w) {
        return w.WriteU32(2) && w.WriteCountedString("GND") && w.WriteF64(1.0) &&
               w.WriteBox({0, 0, 1, 1});
    };
    BYTE_COUNTER counter;
    ASSERT_TRUE(record(counter));
    STRING_WRITER writer;
    ASSERT_TRUE(record(writer));
    EXPECT_EQ(counter.Count(), writer.bytes.size());
}

TEST_F(JobStream, ALengthIsPatchedInTheBufferOrBehindIt) {
    const std::string path = root + "/patched.bin";
    JOB_STREAM out;
    ASSERT_TRUE(out.OpenForWriting(path));
    out.WriteU32(0);
    out.WriteU8(1);
    // This is 5, behind the four-byte field and the single byte.
    const std::uint64_t late = out.WritePosition();
    out.WriteU32(0);
    // More than the buffer holds, so the first field is on disk already.
    const std::string filler(JOB_STREAM::kBufferSize + 100, 'x');
    out.Put(filler.data(), filler.size());
    EXPECT_TRUE(out.PatchU32(0, 0x11223344));
    EXPECT_TRUE(out.PatchU32(late, 0x55667788));
    // Four bytes starting two before the end would run past what has been written, so the patch is
    // refused.
    EXPECT_FALSE(out.PatchU32(out.WritePosition() - 2, 1));
    ASSERT_TRUE(out.Close());
    const std::string bytes = Read(path);
    EXPECT_EQ(bytes.size(), 9 + filler.size());
    EXPECT_EQ(bytes.substr(0, 9), std::string("\x44\x33\x22\x11\x01\x88\x77\x66\x55", 9));
}

TEST_F(JobStream, AFileThatCannotBeOpenedShowsItsBox) {
    // A failed open returns false and shows a box; it does not abort like a failed read.
    JOB_STREAM in;
    EXPECT_FALSE(in.OpenForReading(root + "/missing.bin"));
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Can't read file \"" + root + "/missing.bin\""),
              std::string::npos);
}

} // namespace
} // namespace kv
