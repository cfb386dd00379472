/*
 * Suspends the file being read when an IF parameter names another one, and takes it up again when
 * that one ends. The name is resolved and canonicalised, ReadChainedFile checks it and loads its
 * bytes, and only then does IncludeGerberFile push the current record, bytes and canonical path
 * onto includes_. ResumeIncludingFile pops the last entry, so nested files resume innermost first.
 * The reader's other state, such as coordinate format and position, is not saved and carries over
 * in both directions.
 */
#include "io/gerber/read/gerber_includes.hpp"

#include "foundation/files/case_folded_names.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/gerber/read/gerber_reader.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace kv {

// A blank name gives an empty result, which IncludeGerberFile reports as a file not found. For "
// a.gbr " the first kept index is 1 and the last is 5, so 5 characters remain.
std::string ResolveIncludedPath(std::string_view name, std::string_view includingPath) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    std::string path = BuildPath(name, includingPath.empty() ? "./" : includingPath);
    if (FindExtension(path).empty()) {
        path += ".plt";
    }
    std::string found = FindPathIgnoringCase(path);
    return found.empty() ? path : found;
}

std::string CanonicalIncludePath(const std::string& path) {
    // With the error_code argument, canonical reports a path it cannot resolve here instead of
    // throwing, which lets the path itself stand in.
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

// Files that ended with a NEXT link come first, then the suspended ones from the outside in, then
// the current one: "a -> b -> c -> d" for linked a, suspended b, current c and next d.
std::string GERBER_READER::IncludeChainText(std::string_view next) const {
    std::string chain;
    for (const LINKED_FILE& linked : linkedFiles_) {
        chain += linked.name + " -> ";
    }
    for (const INCLUDING_FILE& including : includes_) {
        chain += including.file.fileName + " -> ";
    }
    return chain + file_.fileName + " -> " + std::string(next);
}

void GERBER_READER::RefuseInclude(const std::string& message) {
    ErrorBox("%s", message);
    AbortFile();
}

void GERBER_READER::IncludeGerberFile(std::string_view name) {
    // The block is consumed through its '%' before the position is saved below, so reading resumes
    // after it and further parameters in the same block are dropped. The end of the data also
    // stops the loop.
    for (int c = channel_.ReadCodedChar(true); c >= 0 && c != '%';
         c = channel_.ReadCodedChar(true)) {
    }
    channel_.CountBlock(text_);
    if (file_.quiet != 0) {
        ReportError(kErrIncludeNotSupported);
        AbortFile();
    }
    const std::string path = ResolveIncludedPath(name, file_.fileName);
    if (path.empty()) {
        ReportFindError(std::string(name));
        AbortFile();
    }
    const std::string canonical = CanonicalIncludePath(path);
    FILE_BYTES bytes = ReadChainedFile(path, canonical, "Included files form a loop");
    // includes_ holds the suspended files, so the sixteenth nested file is still accepted with 15
    // entries and the next one is refused with 16.
    if (static_cast<int>(includes_.size()) >= kIncludeDepthLimit) {
        RefuseInclude(FormatString("Files are included more than %d levels deep:\n%s",
                                   kIncludeDepthLimit, IncludeChainText(path)));
    }
    // The position has to be in file_ before the push copies the record. Since file_ is copied and
    // not moved, the included file starts with the same flags and polarity.
    file_.resumePosition = static_cast<std::uint32_t>(channel_.Position());
    includes_.push_back({file_, std::move(bytes_), std::move(canonicalPath_)});
    bytes_ = std::make_shared<const FILE_BYTES>(std::move(bytes));
    canonicalPath_ = canonical;
    file_.fileName = path;
    file_.resumePosition = 0;
    if (file_.parentText.empty()) {
        WorkingStatus("Reading included file '%s' (IF)", path);
    }
    ClearEnvironmentRecordMarks();
    OpenGerberFile();
}

FILE_BYTES GERBER_READER::ReadChainedFile(const std::string& path, const std::string& canonical,
                                          std::string_view loopText) {
    if (!PathExists(path)) {
        ReportFindError(path);
        AbortFile();
    }
    if (!IsRegularFile(path)) {
        RefuseInclude(FormatString("File '%s' is not a regular file.\nFiles: %s", path,
                                   IncludeChainText(path)));
    }
    // Only files still being read and those in linkedFiles_ count as repeats. An including file
    // may therefore name the same file twice in a row, as the first reading has left
    // canonicalPath_ by then.
    bool repeated = canonical == canonicalPath_;
    for (const LINKED_FILE& linked : linkedFiles_) {
        repeated = repeated || canonical == linked.canonicalPath;
    }
    for (const INCLUDING_FILE& including : includes_) {
        repeated = repeated || canonical == including.canonicalPath;
    }
    if (repeated) {
        RefuseInclude(FormatString("%s:\n%s", loopText, IncludeChainText(path)));
    }
    std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    if (!bytes) {
        ReportReadError(path);
        AbortFile();
    }
    return std::move(*bytes);
}

bool GERBER_READER::ResumeIncludingFile() {
    if (includes_.empty()) {
        return false;
    }
    INCLUDING_FILE& including = includes_.back();
    // The members are moved out before pop_back destroys the entry, and they must be back in place
    // before OpenGerberFile, which opens bytes_. The seek follows the opening, because it applies
    // to the newly opened bytes.
    file_ = std::move(including.file);
    bytes_ = std::move(including.bytes);
    canonicalPath_ = std::move(including.canonicalPath);
    includes_.pop_back();
    OpenGerberFile();
    channel_.Seek(static_cast<long>(file_.resumePosition));
    // An M02 or M30 in the included file set this flag; left set, it would end the including file
    // too.
    endOfFile_ = false;
    return true;
}

} // namespace kv
