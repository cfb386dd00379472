#pragma once

#include <string>
#include <vector>

namespace kv {

// The texts a progress reporter installed with RecordProgressText received.
inline std::vector<std::string>& RecordedProgressTexts() {
    static std::vector<std::string> texts;
    return texts;
}

inline bool RecordProgressText(const std::string& text) {
    RecordedProgressTexts().push_back(text);
    return true;
}

} // namespace kv
