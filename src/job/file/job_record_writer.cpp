/*
 * Puts the job file's record set together: JobRecordReaders builds the tag tables that the record
 * loop looks readers up in, and WriteJobRecords calls the writers in file order. Both draw on the
 * installed table from JobTableRecords, where a null entry is skipped.
 */
#include "board/store/net_names.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_header_records.hpp"
#include "job/file/job_net_records.hpp"
#include "job/file/job_records.hpp"

namespace kv {

JOB_RECORD_READERS JobRecordReaders() {
    JOB_RECORD_READERS readers;
    AddHeaderRecordReaders(readers);
    readers.load[kTagNetNames] = ReadNetNameRecord;
    readers.import[kTagNetNames] = ReadNetNameRecord;
    // Adders run after the built-in entries are set, so one that assigns the same tag replaces the
    // earlier reader.
    if (JobTableRecords().addReaders != nullptr) {
        JobTableRecords().addReaders(readers);
    }
    if (JobTableRecords().addComponentReaders != nullptr) {
        JobTableRecords().addComponentReaders(readers);
    }
    return readers;
}

void WriteJobRecords(JOB_FILE& job, const SET_OF_SMALL_INTS& layers) {
    const JOB_TABLE_RECORDS& table = JobTableRecords();
    const auto write = [&job, &layers](JobRecordWriter writer) {
        if (writer != nullptr) {
            writer(job, layers);
        }
    };
    write(table.writeLayers);
    if (job.Has(kJobLayersOnly)) {
        return;
    }
    // A failed write is not checked record by record: the stream refuses
    // every later write and the close reports it.
    WriteLeadingHeaderRecords(job);
    write(table.writeTools);
    write(table.writeDCodes);
    WriteMiddleHeaderRecords(job);
    // WriteJobEnd tests the same flag, so a file with this record also ends with tag 101.
    if (job.Has(kJobWriteNetIds)) {
        WriteNetNameRecord(job, NetNames());
    }
    WriteTrailingHeaderRecords(job);
    write(table.writeProperties);
    WriteColourRecord(job);
    write(table.writeComponents);
}

} // namespace kv
