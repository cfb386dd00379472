#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One kind of file a dialog offers: its description and its extension list
// ("bin;BIN", "*.gbr", "txt rep").
struct FileFilterKind {
    std::string_view description;
    std::string_view extensions;
};

// Where "All Files (*.*)|*.*|" goes in a filter text.
enum AllFilesPosition : int {
    kAllFilesFirst = 1,
    kNoAllFiles = 0,
    kAllFilesLast = -1,
};

// The file dialog's filter text "description (pattern)|pattern|...|": each
// extension without a '.' becomes "*.ext", the patterns joined with ';'; the
// text ends with a second '|'.
std::string BuildFileDialogFilter(int allFilesPosition,
                                  std::initializer_list<FileFilterKind> kinds);
// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
std::string TextFilesFilter();

// The (description, pattern) pairs of a filter text, in order; a pattern
// holds its parts separated by ';'.
struct FileFilterPair {
    std::string description;
    std::string pattern;
};
std::vector<FileFilterPair> SplitFileDialogFilter(std::string_view filter);

} // namespace kv
