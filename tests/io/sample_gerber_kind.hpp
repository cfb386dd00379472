#pragma once

#include "io/recognise/guess_kinds.hpp"

namespace kv {

// The guesses of the Gerber kinds: RS-274X, RS-274D and MDA.
inline bool IsGerberKind(GuessKind kind) {
    return kind == kGuessRs274x || kind == kGuessRs274d || kind == kGuessMda;
}

} // namespace kv
