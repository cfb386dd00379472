#pragma once

#include "io/recognise/file_guess.hpp"
#include "io/recognise/guess_kinds.hpp"
#include "sample_folder.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The guesses of the Gerber kinds: RS-274X, RS-274D and MDA.
inline bool IsGerberKind(GuessKind kind) {
    return kind == kGuessRs274x || kind == kGuessRs274d || kind == kGuessMda;
}

// Every sample file guessed as Gerber, sorted.
inline std::vector<std::string> SampleGerberFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SampleBoardPath(""))) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::optional<FILE_GUESS> guess = GuessFileType(entry.path().string());
        if (guess && IsGerberKind(guess->kind)) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kv
