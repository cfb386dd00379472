/*
 * Opens, checks and closes job files and tells whether a path names one. Opening for reading takes
 * the version from the header line, while opening for writing settles it before the stream is
 * touched; either way job.version is set before any record is handled. IdentifyJobFile runs the
 * same header parser on a stream of its own and so needs no JOB_FILE.
 */
#include "job/file/job_file.hpp"

#include "board/elements/element_adding.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "job/file/job_version_choice.hpp"

#include <cstdio>

namespace kv {

int ParseJobHeaderVersion(const std::string& line) {
    int version = 0;
    // scanf's own rules: white space in the format matches any or none.
    return std::sscanf(line.c_str(), kJobHeaderFormat, &version) == 1 ? version : -1;
}

int ReadJobHeaderVersion(JOB_STREAM& stream) {
    return ParseJobHeaderVersion(stream.ReadLine(kJobHeaderLineMax));
}

bool WriteJobHeader(BYTE_WRITER& writer, int version) {
    const std::string line = FormatString(kJobHeaderFormat, version);
    return writer.Put(line.c_str(), line.size() + 1);
}

void JobFatalError(JOB_FILE& job, int code) {
    job.stream.Fail(code);
}

bool OpenJobFileForReading(JOB_FILE& job, const std::string& path, int highestVersion) {
    if (!job.stream.OpenForReading(path)) {
        return false;
    }
    // Set before the header is read, so that it covers every read of the file.
    job.stream.SetBeforeFatal([] { DiscardCurrentRegionIfEmpty(); });
    const int version = ReadJobHeaderVersion(job.stream);
    // Version 0 is accepted here, whereas IdentifyJobFile asks for at least 1.
    if (version < 0) {
        job.stream.Close();
        ReportError(kErrNotJobFile, path);
        return false;
    }
    if (version > highestVersion) {
        job.stream.Close();
        ReportError(kErrJobVersion, version, highestVersion);
        return false;
    }
    job.version = version;
    return true;
}

bool OpenJobFileForWriting(JOB_FILE& job, const std::string& path,
                           const JOB_WRITE_REQUEST& request) {
    const int version = ResolveJobSaveVersion(request.version, request.fullJob);
    // The version is tested first, so a refused save never opens the stream.
    if (version < 1 || !job.stream.OpenForWriting(path)) {
        return false;
    }
    job.version = version;
    if (request.writeHeader) {
        WriteJobHeader(job.stream, job.version);
    }
    return true;
}

bool CloseJobFile(JOB_FILE& job) {
    if (!job.stream.IsOpen()) {
        return false;
    }
    // Taken before Close, so the message does not depend on what the stream keeps afterwards.
    const std::string name = job.stream.Name();
    if (job.stream.Close()) {
        return true;
    }
    ReportWriteError(name.empty() ? std::string("job file") : name, job.stream.WriteError());
    return false;
}

int IdentifyJobFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "/a.bin/job" has no extension and gives
    // 2.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        !EqualNoCase(std::string_view(path).substr(dot + 1), "bin")) {
        return 2;
    }
    JOB_STREAM stream;
    if (!stream.OpenForReading(path)) {
        return 1;
    }
    const int version = ReadJobHeaderVersion(stream);
    stream.Close();
    return version >= 1 ? 0 : 2;
}

void RegisterJobFileCheck() {
    SetJobFileCheck(IdentifyJobFile);
}

} // namespace kv
