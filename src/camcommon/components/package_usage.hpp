#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace kv {
class Job;
}

namespace kv::QXT {

// The package ids the components of both board banks use, each block's
// contents once.
std::set<int> CollectUsedPackageIds(Job& job);

// Drops the packages no component uses and renumbers the components to the
// compacted list. Package ids in undo records would then be stale, so a
// change clears the undo history. The number removed.
int RemoveUnusedPackages(Job& job);

// The package browser form: the packages message of the whole list, the
// index to preselect (-1 for none) and the used ids in ascending order
// separated by one blank; its answer is a number, then command words, all
// separated by TABs.
using PACKAGE_FORM =
    std::function<std::string(const std::string& packages, int index, const std::string& usedIds)>;

struct PACKAGE_CHOICE {
    // Negative when none was chosen.
    int index = -1;
    // Set when the form asked to remove the unused packages: how many went.
    std::optional<int> removed;
};

// Shows the job's packages in the form with the index preselected; a
// negative index preselects the package of the one selected component, if
// that is all the selection holds. Runs the form's "DeleteUnused".
PACKAGE_CHOICE ShowPackages(Job& job, int index, const PACKAGE_FORM& form);

} // namespace kv::QXT
