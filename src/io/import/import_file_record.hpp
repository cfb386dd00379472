#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The file the Gerber reader is reading; the include stack holds copies.
struct IMPORT_FILE_RECORD {
    std::string fileName;
    // 0: open the file by name from the start; else where reading resumes
    // after an included file.
    std::uint32_t resumePosition = 0;
    std::uint32_t openMode = 0;
    // Not empty for embedded or included input, which shows no reading status.
    std::string parentText;
    // Included files and the drawn-pad shape loader: no status texts, no
    // undefined-shape warnings, no includes of their own.
    std::uint8_t quiet = 0;
    // -1 unknown, 0 positive, 1 negative.
    std::int8_t filePolarity = -1;
    // -1 until the file's first LP.
    std::int8_t firstLayerPolarity = -1;
    std::uint8_t formatSeen = 0;
    std::uint8_t definesApertures = 0;
};

} // namespace kv
