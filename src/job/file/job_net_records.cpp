#include "job/file/job_net_records.hpp"

#include "board/store/net_names.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

// A name length, at least one byte of name and the id.
constexpr std::uint64_t kLeastNetEntrySize = 9;

bool IsReservedNetName(const std::string& name) {
    return name == "?" || name == "<Several>" || name == "N/C";
}

// Reads the stored table into the one given. Merging, or reading a file
// that numbered its names from 0 (which met numbered nets), each file id of
// a name is mapped to the table's id in job.importedNetIds.
void ReadNetEntries(JOB_FILE& job, NET_NAME_TABLE& table, bool merge) {
    const int damaged = job.Has(kJobImport) ? kErrJobCorrupt : kErrNotJobFile;
    const std::uint32_t count = job.stream.ReadU32();
    if (count > job.stream.Remaining() / kLeastNetEntrySize) {
        JobFatalError(job, damaged);
    }
    if (!merge) {
        table.Clear();
    }
    std::vector<std::pair<std::string, std::int32_t>> renumbered;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = job.stream.ReadU32();
        if (size < 1 || size > job.stream.Remaining()) {
            JobFatalError(job, damaged);
        }
        std::string name(size, '\0');
        job.stream.ReadBytes(name.data(), size);
        const auto id = static_cast<std::int32_t>(job.stream.ReadU32());
        if (IsReservedNetName(name)) {
            continue;
        }
        if (merge || !IsNamedNetNumber(id)) {
            renumbered.emplace_back(std::move(name), id);
        } else {
            table.Assign(name, id);
        }
    }
    // After the stored ids, so that new ones never take one of them.
    for (const auto& [name, id] : renumbered) {
        job.importedNetIds[id] = table.FindOrAdd(name);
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
    if (!table.HasNamedNets()) {
        return true;
    }
    return WriteSizedJobRecord(job.stream, kTagNetNames, [&table](BYTE_WRITER& writer) {
        return WriteNetNameTable(writer, table);
    });
}

void ReadNetNameRecord(JOB_FILE& job, std::uint32_t /*length*/) {
    NET_NAME_TABLE& names = NetNames();
    const bool merge = job.Has(kJobImport) && names.HasNamedNets();
    ReadNetEntries(job, names, merge);
}

} // namespace kv
