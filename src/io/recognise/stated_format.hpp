#pragma once

#include "io/recognise/number_format.hpp"

namespace kv {

// The number format as far as a file states it.
struct STATED_FORMAT {
    NUMBER_FORMAT format;
    bool unitsStated = false;
    bool zerosStated = false;
    bool digitsStated = false;
    bool fullCircleArcs = false;
};

} // namespace kv
