/*
 * Moves the NC tool table between the job and its file records, and maps a file's tools onto the
 * job's during an import. A load reads straight into BoardTools(), while an import collects the
 * same records in the read's fileTools, and the job's table changes when MapImportedTool defines a
 * tool. That function looks tools up in fileTools, so the tool records must be read before it is
 * called.
 */
#include "job/file/job_tool_records.hpp"

#include "board/dcodes/import_dcodes.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"

#include <array>

namespace kv {
namespace {

constexpr std::size_t kToolEntries = 256;
// One i32 for each of 256 tool numbers, entry 0 included: 1024 bytes, which the loop in
// WriteJobTools must match.
constexpr std::uint32_t kToolDiameterBytes = 4 * kToolEntries;

bool IsToolDefined(const NC_TOOL_TABLE& table, std::size_t tool) {
    return table.params[tool].units != kToolUnitsUnknown;
}

bool AnyToolDefinedOrTyped(const NC_TOOL_TABLE& table) {
    // Starts at 1, as ReadToolRecord does not accept tool 0 either.
    for (std::size_t tool = 1; tool < kToolEntries; ++tool) {
        if (IsToolDefined(table, tool) || table.type[tool] != kToolUndefined) {
            return true;
        }
    }
    return false;
}

// The job's table on load, the file's own on import.
NC_TOOL_TABLE& ReadToolTable(JOB_FILE& job) {
    return job.Has(kJobImport) ? JobTableState(job).fileTools : BoardTools();
}

void ReadToolTypes(JOB_FILE& job, std::uint32_t /*length*/) {
    NC_TOOL_TABLE& table = ReadToolTable(job);
    job.stream.ReadBytes(table.type.data(), table.type.size());
    for (std::size_t tool = 1; tool < kToolEntries; ++tool) {
        // A type byte above kToolRout becomes kToolUndefined here instead of entering the table as
        // read.
        if (table.type[tool] > kToolRout) {
            table.type[tool] = kToolUndefined;
        }
    }
    JobTableState(job).toolTypesRead = true;
}

void ReadToolDiameters(JOB_FILE& job, std::uint32_t /*length*/) {
    NC_TOOL_TABLE& table = ReadToolTable(job);
    for (std::int32_t& diameter : table.diameter) {
        diameter = job.stream.ReadI32();
    }
    JobTableState(job).toolDiametersRead = true;
}

void ReadToolRecord(JOB_FILE& job, std::uint32_t /*length*/) {
    const std::uint32_t tool = job.stream.ReadU32();
    if (tool < 1 || tool >= kToolEntries) {
        ThrowError("Invalid tool number");
    }
    NC_TOOL_PARAMS params;
    ParseToolParams(params, job.stream.ReadCountedString());
    // A text that gives no units leaves the table's entry as it was, since unknown units mark a
    // tool as undefined.
    if (params.units != kToolUnitsUnknown) {
        ReadToolTable(job).params[tool] = params;
    }
}

} // namespace

void WriteJobTools(JOB_FILE& job, const SET_OF_SMALL_INTS& /*layers*/) {
    const NC_TOOL_TABLE& table = BoardTools();
    if (AnyToolDefinedOrTyped(table)) {
        // The types are adapted in a copy, so saving as an older version leaves the job's own
        // table unchanged.
        std::array<std::uint8_t, kToolEntries> types = table.type;
        if (job.version < 12) {
            for (std::uint8_t& type : types) {
                type = type >= kToolRout ? std::uint8_t{kToolPlated} : type;
            }
        }
        WriteJobRecordBlob(job.stream, kTagToolTypes, types.data(),
                           static_cast<std::uint32_t>(types.size()));
        for (std::size_t tool = 1; tool < kToolEntries; ++tool) {
            if (!IsToolDefined(table, tool)) {
                continue;
            }
            const std::string text = FormatToolParams(table.params[tool]);
            WriteSizedJobRecord(job.stream, kTagToolRecord, [&](BYTE_WRITER& writer) {
                return writer.WriteU32(static_cast<std::uint32_t>(tool)) &&
                       writer.WriteCountedString(text);
            });
        }
    }
    job.stream.WriteU8(kTagToolDiameters);
    job.stream.WriteU32(kToolDiameterBytes);
    for (const std::int32_t diameter : table.diameter) {
        job.stream.WriteI32(diameter);
    }
}

void AddJobToolReaders(JOB_RECORD_READERS& readers) {
    for (auto* table : {&readers.load, &readers.import}) {
        (*table)[kTagToolTypes] = ReadToolTypes;
        (*table)[kTagToolDiameters] = ReadToolDiameters;
        (*table)[kTagToolRecord] = ReadToolRecord;
    }
}

// The result is kept by file tool, so a second routing path with the same tool gets the same
// number without another search or report entry. If file tool 5 resolves to 12, the report gets 5
// and 12, toolNumbers[5] becomes 12, and later calls return 12 at once.
std::uint32_t MapImportedTool(JOB_FILE& job, std::uint32_t fileTool) {
    JOB_TABLE_STATE& state = JobTableState(job);
    if (const auto known = state.toolNumbers.find(fileTool); known != state.toolNumbers.end()) {
        return known->second;
    }
    NC_TOOL_DEF def = GetNCTool(state.fileTools, fileTool);
    if (ResolveToolForDef(BoardTools(), BoardDCodes(), def)) {
        // Tested before anything is defined or remembered, so a failed mapping leaves no entry
        // behind.
        if (def.tool == 0) {
            ThrowError("Cannot transcode T%d", static_cast<std::int32_t>(fileTool));
        }
        ReportTranscode(ImportTranscoding(), true, static_cast<std::int32_t>(fileTool),
                        static_cast<std::int32_t>(def.tool));
    }
    DefineNCTool(BoardTools(), BoardDCodes(), def);
    state.toolNumbers[fileTool] = def.tool;
    return def.tool;
}

} // namespace kv
