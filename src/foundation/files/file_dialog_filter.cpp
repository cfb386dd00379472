/*
 * Builds file dialog filter strings from descriptions and extension lists, and splits such strings
 * back into pairs. Each kind becomes a description and a pattern, both closed by a bar, and one
 * more bar ends the whole string.
 */
#include "foundation/files/file_dialog_filter.hpp"

#include "foundation/text/tokens.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr std::string_view kAllFilesFilter = "All Files (*.*)|*.*|";

std::string PatternOf(std::string_view extensions) {
    std::vector<char> separators;
    std::vector<std::string> patterns;
    for (std::string token : SplitAtAnyOf(TrimStdString(extensions), "; ,\t", separators)) {
        if (token.empty()) {
            continue;
        }
        // A bare extension such as "txt" becomes "*.txt", while a token that already has a point
        // is kept as written.
        if (token.find('.') == std::string::npos) {
            token.insert(0, "*.");
        }
        patterns.push_back(std::move(token));
    }
    return JoinStringList(";", patterns);
}

} // namespace

std::string BuildFileDialogFilter(int allFilesPosition,
                                  std::initializer_list<FileFilterKind> kinds) {
    std::string filter;
    // The sign picks the place of the all-files entry: positive puts it first, negative last, and
    // zero leaves it out.
    if (allFilesPosition > 0) {
        filter += kAllFilesFilter;
    }
    for (const FileFilterKind& kind : kinds) {
        const std::string pattern = PatternOf(kind.extensions);
        filter.append(kind.description).append(" (").append(pattern).append(")|");
        filter.append(pattern).append("|");
    }
    if (allFilesPosition < 0) {
        filter += kAllFilesFilter;
    }
    filter += '|';
    return filter;
}

std::string TextFilesFilter() {
    return BuildFileDialogFilter(kAllFilesLast, {{"Text Files", "txt"}});
}

std::vector<FileFilterPair> SplitFileDialogFilter(std::string_view filter) {
    std::vector<FileFilterPair> pairs;
    while (!filter.empty()) {
        const std::size_t descriptionEnd = filter.find('|');
        // The closing extra bar shows up as an empty description, which ends the split; so does
        // text without any bar.
        if (descriptionEnd == 0 || descriptionEnd == std::string_view::npos) {
            break;
        }
        const std::string_view rest = filter.substr(descriptionEnd + 1);
        // A last pattern without a closing bar runs to the end of the text.
        const std::size_t patternEnd = std::min(rest.find('|'), rest.size());
        pairs.push_back({std::string(filter.substr(0, descriptionEnd)),
                         std::string(rest.substr(0, patternEnd))});
        filter = rest.substr(std::min(patternEnd + 1, rest.size()));
    }
    return pairs;
}

} // namespace kv
