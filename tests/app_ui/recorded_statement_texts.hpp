#pragma once

#include "macro/macro_recorder.hpp"

#include <string>
#include <vector>

namespace kv {

// The statements the macro recorder holds, without their tab, object and
// line end.
inline std::vector<std::string> RecordedStatementTexts() {
    std::vector<std::string> statements;
    const std::string& text = TheMacroRecorder().text;
    const std::string head = "\tCAM.";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        statements.push_back(text.substr(at + head.size(), end - at - head.size()));
        at = end + 2;
    }
    return statements;
}

} // namespace kv
