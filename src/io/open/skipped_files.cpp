/*
 * Collects files whose kind has no reader yet, so that an import of several files can go on and
 * tell the user once. PassOver or Add is called per file, then Report at the end.
 */
#include "io/open/skipped_files.hpp"

#include "foundation/files/log_file.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/open_file.hpp"

#include <optional>

namespace kv {

bool SkippedFiles::PassOver(const std::string& name, const FILE_GUESS& guess) {
    const std::optional<std::string_view> kind = MissingReaderOfGuess(guess);
    if (!kind) {
        return false;
    }
    Add(name, *kind);
    return true;
}

void SkippedFiles::Add(const std::string& name, std::string_view kind) {
    // The name is copied but the kind is kept as a view, so its text must outlive this object.
    files_.push_back({name, kind});
    LogPrintf("'%s' was not imported: reading %s files is not available yet\n", name, kind);
}

void SkippedFiles::Report() const {
    if (files_.empty()) {
        return;
    }
    std::string names;
    for (const Skipped& file : files_) {
        names += FormatString("\n%s (%s)", file.name, file.kind);
    }
    InfoBox("Reading these kinds of file is not available yet, so these files were not "
            "imported:%s",
            names);
}

} // namespace kv
