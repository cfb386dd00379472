#pragma once

#include "io/recognise/file_guess.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The files an import of several passes over because the reader or importer
// their kind needs is not there yet: each named in the log as it is passed
// over, all of them in one box at the end.
class SkippedFiles {
public:
    // True, the file noted and logged, when its guess needs a reader that is
    // not there yet; the import goes on with the next file.
    bool PassOver(const std::string& name, const FILE_GUESS& guess);
    // Notes and logs a file of a kind whose reading is not there yet.
    void Add(const std::string& name, std::string_view kind);
    // One information box naming every file passed over; none when no file
    // was.
    void Report() const;

private:
    struct Skipped {
        std::string name;
        std::string_view kind;
    };
    std::vector<Skipped> files_;
};

} // namespace kv
