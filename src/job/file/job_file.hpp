#pragma once

#include "job/file/job_stream.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace kv {

// The highest job file version read and written.
inline constexpr int kHighestJobVersion = 14;
// "Brisvel Technology Zorb7 JOB V%d\r\n", then a NUL byte.
inline constexpr const char* kJobHeaderFormat = "Brisvel Technology Zorb7 JOB V%d\r\n";
// Longest header line read.
inline constexpr std::size_t kJobHeaderLineMax = 80;

// What the writer puts in the file.
enum JobWriterOption : std::uint8_t {
    kJobWriteNetIds = 0x01,
    kJobKeepStepRepeat = 0x02,
    kJobSelectedBankOnly = 0x08,
    kJobShownGroupsOnly = 0x10,
    kJobLayersOnly = 0x20,
    kJobTransformCoordinates = 0x40,
    kJobHighLayersInOldVersions = 0x80,
};

// How the reader takes what it reads.
enum JobReaderFlag : std::uint8_t {
    kJobImport = 0x01,
    kJobIntoWorkBanks = 0x02,
    kJobKeepSettings = 0x04,
    kJobKeepColours = 0x08,
    kJobElementsCarryNetIds = 0x10,
};

// The state of one job file read or written: the stream and what the
// records read so far have told of the file. One exists per operation.
struct JOB_FILE {
    JOB_STREAM stream;
    // The version of the file read or being written; 0 stands for the old
    // files without payload lengths as 1 does.
    int version = 0;
    std::uint8_t writerOptions = 0;
    std::uint8_t readerFlags = 0;
    // Applied to coordinates and lengths as they are read or written; 1.0
    // when nothing is scaled.
    double scale = 1.0;
    // Numbers the elements for the property records.
    std::uint32_t elementCount = 0;
    // The value of the resolution marker record; bit 0 set: coordinates are
    // database units.
    std::uint32_t highResolutionMarker = 0;
    // The database resolution factor the file declares (100 without a
    // record saying otherwise).
    int resolutionFactor = 100;
    // Set by a D-code angle record: the angle by which each D-code read after
    // it is turned further (0 for most).
    std::function<double(std::int32_t)> dCodeAngle;
    // On import, from the packages record: the job's package id for each
    // package id of the file.
    std::map<int, int> importedPackageIds;
    // Groups open inside groups while the element section is read.
    int nesting = 0;
    // The units code of the file's header; -1 before it is read.
    int unitsCode = -1;
    // The job's net id for each net id of the file: on import into a job
    // with names of its own, and for a file that numbered names from 0.
    std::unordered_map<std::int32_t, std::int32_t> importedNetIds;

    bool HasPayloadLengths() const { return version >= 2; }
    // Coordinates in units of the resolution factor (no resolution marker).
    bool LowRes() const { return (highResolutionMarker & 1U) == 0; }
    bool Has(JobWriterOption option) const { return (writerOptions & option) != 0; }
    bool Has(JobReaderFlag flag) const { return (readerFlags & flag) != 0; }
};

// Reports the numbered error with the file's name, drops an element group
// opened for the read that received nothing, and throws ErrorGuardAbort
// (already reported) to the command that started the read.
[[noreturn]] void JobFatalError(JOB_FILE& job, int code);

// The version of a header line; -1 when it is not one.
int ParseJobHeaderVersion(const std::string& line);
// Reads the header line (with its NUL) and returns its version, -1 when the
// line is not a job header.
int ReadJobHeaderVersion(JOB_STREAM& stream);
// The header line and its NUL byte.
bool WriteJobHeader(BYTE_WRITER& writer, int version);

// Opens a job file for reading and checks its header: false after error 61
// (not a job file) or 88 (a version above highestVersion), or when the file
// cannot be opened (its box shown). The file's version is then job.version.
bool OpenJobFileForReading(JOB_FILE& job, const std::string& path,
                           int highestVersion = kHighestJobVersion);
// How a file is opened for writing.
struct JOB_WRITE_REQUEST {
    // 1 to 14 written as given; 0 or less: the oldest version within its
    // magnitude that holds the job (ResolveJobSaveVersion).
    int version = -kHighestJobVersion;
    bool writeHeader = true;
    // A whole job: each feature a given version cannot hold is asked about.
    bool fullJob = true;
};
// Chooses the version (job.version), then opens the temporary file that
// replaces path on CloseJobFile and writes the header line when asked. False
// without a file when the user declined a question or the file cannot be
// written (its box shown).
bool OpenJobFileForWriting(JOB_FILE& job, const std::string& path,
                           const JOB_WRITE_REQUEST& request);
// Finishes the file: written, it replaces the target; a failure is error 25
// ("Can't write file '...'", "job file" without a name) and the old file
// stays. False when nothing was open or the close failed.
bool CloseJobFile(JOB_FILE& job);

// 0 a job file of version 1 or more; 1 cannot be opened; 2 not a job file
// (an extension other than "bin" is not opened). kv_job registers it as the
// foundation's check (RegisterJobFileCheck).
int IdentifyJobFile(const std::string& path);
void RegisterJobFileCheck();

} // namespace kv
