#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace kv {

struct JOB_FILE;
class BYTE_WRITER;
struct SET_OF_SMALL_INTS;

// The tags of the job file's records; the numbers are the file's.
enum JobTag : std::uint8_t {
    kTagLayerTable = 0,
    kTagDCodeTable = 1,
    kTagToolTypes = 2,
    kTagJobHeader = 3,
    kTagReferencePoint = 4,
    kTagCurrentLayer = 5,
    kTagCopperAreaBlock = 6,
    kTagCorruptionMarker = 7,
    kTagObsoleteBlock = 8,
    kTagView = 10,
    kTagImportOptions = 12,
    kTagSilkscreenClipping = 14,
    kTagDesignRules = 15,
    kTagRasterNetlistBlock = 16,
    kTagLongLayerName = 17,
    kTagPlotterResolution = 18,
    kTagWorkspaceBox = 19,
    kTagNetNames = 20,
    kTagImportedJobLayer = 21,
    kTagResolutionMarker = 22,
    kTagLayerRecord = 23,
    kTagPropertyNames = 24,
    kTagPropertyRecords = 25,
    kTagBoxList = 26,
    kTagToolDiameters = 27,
    kTagColours = 28,
    kTagLayerText = 29,
    kTagToolRecord = 30,
    kTagPackages = 31,
    kTagComponents = 32,
    kTagDCodeAngles = 33,
    kTagResolutionFactor = 34,
    kTagEnd = 100,
    kTagEndWithNetIds = 101,
};

// Tags above this one have no reader; they are passed over by length.
inline constexpr int kLastKnownJobTag = kTagResolutionFactor;
// The u32 the writer puts after the end record 101.
inline constexpr std::uint32_t kEndRecordValue = 0x7FFFFFFF;

// True for the tags that never carry a payload length.
bool IsUnsizedJobTag(int tag);

// Reads one record's payload. Sized records get their payload length (0 in
// files without lengths) and must read exactly that many bytes, else the
// file is corrupt (error 95).
using JobRecordReader = void (*)(JOB_FILE& job, std::uint32_t length);
// Writes one record (tag, length and payload) when the job holds it.
using JobRecordWriter = void (*)(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);

// Who reads each tag on load and on import. A null reader passes the record
// over by its length; a null reader of the D-code table (which has no
// length) makes the file unreadable (error 95).
struct JOB_RECORD_READERS {
    std::array<JobRecordReader, kLastKnownJobTag + 1> load{};
    std::array<JobRecordReader, kLastKnownJobTag + 1> import{};
};

// The writers of the records that the layer, tool, D-code and element code
// owns, and the readers of its records and of the element section. Null
// entries write nothing and read nothing (the records are passed over).
struct JOB_TABLE_RECORDS {
    // Tags 0 and 17 (versions below 6), 23 or 29 (6 and later).
    JobRecordWriter writeLayers = nullptr;
    // Tags 2 and 30 when tools are defined, then tag 27.
    JobRecordWriter writeTools = nullptr;
    // Tag 1, always.
    JobRecordWriter writeDCodes = nullptr;
    // Tags 24 and 25 when custom properties are defined.
    JobRecordWriter writeProperties = nullptr;
    // The element section after the end record.
    JobRecordWriter writeElements = nullptr;
    void (*readElements)(JOB_FILE& job) = nullptr;
    // Adds the readers of tags 0, 1, 2, 17, 23, 24, 25, 27, 29 and 30.
    void (*addReaders)(JOB_RECORD_READERS& readers) = nullptr;
    // Tag 31 when the job has packages, then tag 32 per layer and bank that
    // holds components; installed by the component code with the readers of
    // tags 31, 32 and 33.
    JobRecordWriter writeComponents = nullptr;
    void (*addComponentReaders)(JOB_RECORD_READERS& readers) = nullptr;
};

// The table the layer, tool, D-code and element code installs; empty until
// it does.
JOB_TABLE_RECORDS& JobTableRecords();

// The readers of the records this library knows, with the installed table
// records' readers added.
JOB_RECORD_READERS JobRecordReaders();

// The record loop: reads records up to the end record (error 100 at the end
// of the file, 95 for tag 7 or a record whose payload is not its length),
// then the element section.
void ReadJobRecords(JOB_FILE& job);
// The record writer, in the file's fixed order; with kJobLayersOnly it stops
// after the layer records. The end record and the element section follow
// (WriteJobEnd, then JobTableRecords().writeElements).
void WriteJobRecords(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// 101 and 0x7FFFFFFF with net ids, else 100.
bool WriteJobEnd(JOB_FILE& job);

// A sized record: the tag, a u32 payload length and the payload, written
// only when the length was.
bool WriteJobRecordBlob(BYTE_WRITER& writer, int tag, const void* data, std::uint32_t size);
bool WriteJobTagU32(BYTE_WRITER& writer, int tag, std::uint32_t value);
// A sized record whose payload routine runs twice: counting, to learn the
// length, then writing.
bool WriteSizedJobRecord(BYTE_WRITER& writer, int tag,
                         const std::function<bool(BYTE_WRITER&)>& payload);
// A record too large to count first: the tag and a length placeholder;
// EndPatchedJobRecord then writes the length over the placeholder. Returns
// where the placeholder lies.
std::uint64_t BeginPatchedJobRecord(JOB_FILE& job, int tag);
bool EndPatchedJobRecord(JOB_FILE& job, std::uint64_t lengthAt);

// How deep step-and-repeat and composite groups may nest in a file read.
inline constexpr int kMaxJobNesting = 64;
// Counts one nesting level for its lifetime; a level beyond kMaxJobNesting
// is error 95.
class JOB_NESTING_LEVEL {
public:
    explicit JOB_NESTING_LEVEL(JOB_FILE& job);
    ~JOB_NESTING_LEVEL();
    JOB_NESTING_LEVEL(const JOB_NESTING_LEVEL&) = delete;
    JOB_NESTING_LEVEL& operator=(const JOB_NESTING_LEVEL&) = delete;

private:
    JOB_FILE& job_;
};

} // namespace kv
