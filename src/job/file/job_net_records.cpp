#include "job/file/job_net_records.hpp"

#include "job/file/job_file.hpp"
#include "job/file/job_file_errors.hpp"
#include "job/file/job_records.hpp"
#include "netlist/net_names.hpp"

#include <string>

namespace kv {
namespace {

// A name length, at least one byte of name and the id.
constexpr std::uint64_t kLeastNetEntrySize = 9;

// Reads the stored table into the one given; the pairs of (file id, id in
// the table) when merging.
void ReadNetEntries(JOB_FILE& job, NET_NAME_TABLE& table, bool merge) {
    const int damaged = job.Has(kJobImport) ? kErrJobCorrupt : kErrNotJobFile;
    const std::uint32_t count = job.stream.ReadU32();
    if (count > job.stream.Remaining() / kLeastNetEntrySize) {
        JobFatalError(job, damaged);
    }
    if (!merge) {
        table.Clear();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = job.stream.ReadU32();
        if (size < 1 || size > job.stream.Remaining()) {
            JobFatalError(job, damaged);
        }
        std::string name(size, '\0');
        job.stream.ReadBytes(name.data(), size);
        const auto id = static_cast<std::int32_t>(job.stream.ReadU32());
        if (merge) {
            job.importedNetIds[id] = table.FindOrAdd(name);
        } else {
            table.Assign(name, id);
        }
    }
}

} // namespace

bool WriteNetNameTable(BYTE_WRITER& writer, const NET_NAME_TABLE& table) {
    bool ok = writer.WriteU32(static_cast<std::uint32_t>(table.Count()));
    for (const auto& [name, id] : table.Entries()) {
        ok = ok && writer.WriteU32(static_cast<std::uint32_t>(name.size())) &&
             writer.Put(name.data(), name.size()) && writer.WriteI32(id);
    }
    return ok;
}

bool WriteNetNameRecord(JOB_FILE& job, const NET_NAME_TABLE& table) {
    if (table.Count() < kLeastNetsWritten) {
        return true;
    }
    return WriteSizedJobRecord(job.stream, kTagNetNames, [&table](BYTE_WRITER& writer) {
        return WriteNetNameTable(writer, table);
    });
}

void ReadNetNameRecord(JOB_FILE& job, std::uint32_t /*length*/) {
    NET_NAME_TABLE& names = NetNames();
    const bool merge = job.Has(kJobImport) && names.Count() >= kLeastNetsWritten;
    ReadNetEntries(job, names, merge);
}

} // namespace kv
