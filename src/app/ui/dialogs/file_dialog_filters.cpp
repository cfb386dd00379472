/*
 * Converts the program's file filter texts into Qt's name filters and joins separate filter
 * entries into one such text.
 */
#include "app/ui/dialogs/file_dialog_filters.hpp"

#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/text/tokens.hpp"

namespace kv {

namespace {

QString DescriptionWithoutPatterns(const std::string& description) {
    std::string text = description;
    // Only a bracket that closes the text is cut, from the last '(' on: "Text (old) (*.txt)"
    // becomes "Text (old)", while "Text (old) files" stays whole.
    const std::size_t open = text.rfind('(');
    if (open != std::string::npos && !text.empty() && text.back() == ')') {
        text.erase(open);
    }
    return QString::fromStdString(TrimStdString(text));
}

QString QtPatterns(const std::string& pattern) {
    std::vector<char> separators;
    QStringList patterns;
    // Qt separates patterns by spaces, so "*.txt;*.*" becomes "*.txt *". Empty parts are dropped.
    for (const std::string& part : SplitAtAnyOf(pattern, ";", separators)) {
        if (!part.empty()) {
            patterns.push_back(part == "*.*" ? QStringLiteral("*") : QString::fromStdString(part));
        }
    }
    return patterns.join(QLatin1Char(' '));
}

} // namespace

QStringList ToQtNameFilters(std::string_view filter) {
    QStringList filters;
    for (const FileFilterPair& pair : SplitFileDialogFilter(filter)) {
        filters.push_back(DescriptionWithoutPatterns(pair.description) + QStringLiteral(" (") +
                          QtPatterns(pair.pattern) + QStringLiteral(")"));
    }
    return filters;
}

// Each entry gets a '|' and one more ends the text: "A|*.a" and "B|*.b" give "A|*.a|B|*.b||", and
// no entries give "|".
std::string JoinFilterEntries(const std::vector<std::string>& entries) {
    std::string filter;
    for (const std::string& entry : entries) {
        filter += entry + "|";
    }
    return filter + "|";
}

} // namespace kv
