#pragma once

#include "board/landings/landing.hpp"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

namespace kv {

// What the conversion needs of the package library, which lies above the
// editing tools and installs it.
struct COMPONENT_CONVERSION_HOOKS {
    // Makes the package of the landings (pins "1", "2", ... in their order,
    // about the middle of the box of their centres, in the user units) and
    // adds it to the job's packages; its package id.
    std::function<std::uint32_t(int units, const std::list<LANDING>& landings)>
        addPackageFromLandings;
};

// The last designator number given per prefix, kept for the program run.
std::map<std::string, int>& RefDesCounters();

// The highest number of a designator of the board's components that is
// the prefix (compared ignoring case) followed by digits; 0 for none.
int HighestDesignatorNumber(const std::string& prefix);

// Turns the selected pads and every repeat of them in their layer into
// components of one new package, designated prefix1, prefix2, ... after the
// prefix's counter and the job's own designators, and deletes the pads; one
// undo step. The number of components, -1 after a message (nothing
// changed).
int ConvertSimilarToComponents(const COMPONENT_CONVERSION_HOOKS& hooks, int units,
                               const std::string& prefix);

} // namespace kv
