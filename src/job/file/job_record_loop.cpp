/*
 * Walks a job file one tag byte at a time, hands each payload to the reader the tag selects in the
 * load or import table, and reads the element section after the end record. The helpers below it
 * write the same layout: tag, u32 length, payload. JobTableRecords is the shared table through
 * which other code adds its readers and writers, so it must be filled before a read or write
 * starts.
 */
#include "foundation/numbers/database_units.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_file_errors.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"

namespace kv {

namespace {

bool IsLayerRecordTag(int tag) {
    return tag == kTagLayerTable || tag == kTagLongLayerName || tag == kTagLayerRecord ||
           tag == kTagLayerText;
}

} // namespace

bool IsUnsizedJobTag(int tag) {
    return tag == kTagDCodeTable || tag == kTagCorruptionMarker || tag == kTagEnd ||
           tag == kTagEndWithNetIds;
}

JOB_TABLE_RECORDS& JobTableRecords() {
    static JOB_TABLE_RECORDS records;
    return records;
}

void ReadJobRecords(JOB_FILE& job) {
    const bool import = job.Has(kJobImport);
    // Each read starts from these values, whatever an earlier one left. An import skips
    // SetResolutionFactor, so there only the job's own field goes back to 100.
    job.highResolutionMarker = 0;
    job.scale = 1.0;
    job.resolutionFactor = 100;
    if (!import) {
        SetResolutionFactor(100);
    }
    const JOB_RECORD_READERS readers = JobRecordReaders();
    const auto& table = import ? readers.import : readers.load;
    for (;;) {
        const int tag = job.stream.ReadByteOrEnd();
        if (tag < 0) {
            JobFatalError(job, kErrJobTruncated);
        }
        if (tag == kTagCorruptionMarker) {
            JobFatalError(job, kErrJobCorrupt);
        }
        if (tag == kTagEnd) {
            break;
        }
        if (tag == kTagEndWithNetIds) {
            job.readerFlags |= kJobElementsCarryNetIds;
            job.stream.ReadU32();
            break;
        }
        if (tag == kTagDCodeTable) {
            // Without a length it can only be read, never passed over.
            if (table[kTagDCodeTable] == nullptr) {
                JobFatalError(job, kErrJobCorrupt);
            }
            table[kTagDCodeTable](job, 0);
            continue;
        }
        const std::uint32_t length = job.HasPayloadLengths() ? job.stream.ReadU32() : 0;
        // Both tables have entries for tags 0 to 34, so a higher tag such as 40 must be turned
        // away before it is used as an index.
        const bool passOver = tag > kLastKnownJobTag || (import && IsLayerRecordTag(tag) &&
                                                         !JobImportParameters().layerTable);
        const JobRecordReader reader = passOver ? nullptr : table[static_cast<std::size_t>(tag)];
        if (reader == nullptr) {
            job.stream.Skip(length);
            continue;
        }
        // A reader that takes 10 bytes of a 12-byte payload would leave the loop reading its next
        // tag from inside this record, so the distance moved is compared with the length.
        const std::uint64_t start = job.stream.Position();
        reader(job, length);
        if (job.HasPayloadLengths() && job.stream.Position() - start != length) {
            JobFatalError(job, kErrJobCorrupt);
        }
    }
    if (JobTableRecords().readElements != nullptr) {
        JobTableRecords().readElements(job);
    }
}

bool WriteJobEnd(JOB_FILE& job) {
    if (job.Has(kJobWriteNetIds)) {
        return job.stream.WriteU8(kTagEndWithNetIds) && job.stream.WriteU32(kEndRecordValue);
    }
    return job.stream.WriteU8(kTagEnd);
}

bool WriteJobRecordBlob(BYTE_WRITER& writer, int tag, const void* data, std::uint32_t size) {
    return writer.WriteU8(static_cast<std::uint8_t>(tag)) && writer.WriteU32(size) &&
           writer.Put(data, size);
}

bool WriteJobTagU32(BYTE_WRITER& writer, int tag, std::uint32_t value) {
    return writer.WriteU8(static_cast<std::uint8_t>(tag)) && writer.WriteU32(value);
}

bool WriteSizedJobRecord(BYTE_WRITER& writer, int tag,
                         const std::function<bool(BYTE_WRITER&)>& payload) {
    // The payload routine must produce the same bytes on both runs: if it counts 10 and then
    // writes 11, the record no longer matches its length.
    BYTE_COUNTER counter;
    payload(counter);
    return writer.WriteU8(static_cast<std::uint8_t>(tag)) &&
           writer.WriteU32(static_cast<std::uint32_t>(counter.Count())) && payload(writer);
}

std::uint64_t BeginPatchedJobRecord(JOB_FILE& job, int tag) {
    job.stream.WriteU8(static_cast<std::uint8_t>(tag));
    const std::uint64_t lengthAt = job.stream.WritePosition();
    job.stream.WriteU32(0);
    return lengthAt;
}

bool EndPatchedJobRecord(JOB_FILE& job, std::uint64_t lengthAt) {
    // The 4 takes off the length field itself: with lengthAt 101 and the end at 125, the payload
    // is 20 bytes.
    const std::uint64_t length = job.stream.WritePosition() - lengthAt - 4;
    return job.stream.PatchU32(lengthAt, static_cast<std::uint32_t>(length));
}

JOB_NESTING_LEVEL::JOB_NESTING_LEVEL(JOB_FILE& job) : job_(job) {
    // Level 64 is accepted and level 65 refused. A constructor that throws gets no destructor
    // call, so the count is taken back before the error.
    if (++job_.nesting > kMaxJobNesting) {
        --job_.nesting;
        JobFatalError(job_, kErrJobCorrupt);
    }
}

JOB_NESTING_LEVEL::~JOB_NESTING_LEVEL() {
    --job_.nesting;
}

} // namespace kv
