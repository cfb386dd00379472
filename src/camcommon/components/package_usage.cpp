/*
 * Works out which packages the job's components refer to, drops the others, and lets the package
 * browser form ask for that. A package id is an index into the job's package list, so compacting
 * the list means rewriting the ids in the components of both banks, the selected and the
 * unselected one. The used ids come from the same region walk as the renumbering, which keeps the
 * two in step. The public functions first make their job the current one, as the walks reach the
 * board through Board() without naming a job.
 */
#include "camcommon/components/package_usage.hpp"

#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"

#include <vector>

namespace kv::QXT {

namespace {

constexpr const char* kDeleteUnusedCommand = "DeleteUnused";

// Every component group of both banks, each record once however many copies
// a block around it makes.
void ForEachComponentRegion(const std::function<void(REGION&)>& fn) {
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const ELEMENT_BANK& store = Board().banks[bank];
        for (int layer = 1; layer <= store.highestUsedLayer; ++layer) {
            const LAYER_ENTRY& entry = store.entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                VisitRegionsDeep(s->chain, [&fn](REGION* region) {
                    if (region->kind == kComponent) {
                        fn(*region);
                    }
                    return true;
                });
            }
        }
    }
}

void ForEachComponentRecord(const std::function<void(ComponentInfo&)>& fn) {
    ForEachComponentRegion([&fn](REGION& region) {
        for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
            // The cast holds because ForEachComponentRegion passes on regions of kind kComponent
            // and no others; a record may still have no component.
            const auto& info = static_cast<COMPONENT_RECORD*>(record)->component;
            if (info) {
                fn(*info);
            }
        }
    });
}

std::string IdText(const std::set<int>& ids) {
    std::string text;
    for (const int id : ids) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(id);
    }
    return text;
}

// The package of the one selected component, else -1.
int SelectedComponentPackage() {
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    // Collecting up to two is enough to tell a single selection from a larger one, which gives -1.
    if (pair.foundCount != 1 || pair.slots[0].region == nullptr ||
        pair.slots[0].region->kind != kComponent || pair.slots[0].element == nullptr) {
        return -1;
    }
    const auto& info = static_cast<const COMPONENT_RECORD*>(pair.slots[0].element)->component;
    return info ? static_cast<int>(info->packageId) : -1;
}

} // namespace

std::set<int> CollectUsedPackageIds(Job& job) {
    const CurrentJobScope current(job);
    std::set<int> ids;
    ForEachComponentRecord([&ids](const ComponentInfo& component) {
        ids.insert(static_cast<int>(component.packageId));
    });
    return ids;
}

int RemoveUnusedPackages(Job& job) {
    const CurrentJobScope current(job);
    PackageList& packages = JobPackages(job);
    const std::set<int> used = CollectUsedPackageIds(job);
    std::vector<bool> keep(static_cast<std::size_t>(packages.Count()), false);
    for (const int id : used) {
        // The ids come from the components and may lie outside the list, where they would index
        // past the end of keep.
        if (id >= 0 && id < packages.Count()) {
            keep[static_cast<std::size_t>(id)] = true;
        }
    }
    std::vector<std::int32_t> newIndex;
    const int removed = packages.KeepOnly(keep, newIndex);
    // With nothing removed the numbering stands, so the undo history can be kept.
    if (removed == 0) {
        return 0;
    }
    ForEachComponentRegion([&newIndex](REGION& region) {
        for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
            const auto& info = static_cast<COMPONENT_RECORD*>(record)->component;
            // An id beyond the list was unknown before and stays unknown.
            if (info && info->packageId < newIndex.size()) {
                // If ids 0 and 2 of three packages are in use, the old index 2 maps to 1 and its
                // components follow; a dropped index is not looked up, since no component has it.
                info->packageId = static_cast<std::uint32_t>(newIndex[info->packageId]);
                info->InvalidateCache();
            }
        }
        RecomputeRegionBox(region);
    });
    ClearUndo();
    return removed;
}

PACKAGE_CHOICE ShowPackages(Job& job, int index, const PACKAGE_FORM& form) {
    const CurrentJobScope current(job);
    if (index < 0) {
        index = SelectedComponentPackage();
    }
    const std::string answer =
        form(JobPackages(job).WritePackages(), index, IdText(CollectUsedPackageIds(job)));

    const std::string trimmed = TrimStdString(answer);
    std::vector<char> separators;
    const std::vector<std::string> fields = SplitAtAnyOf(trimmed, "\t", separators);
    PACKAGE_CHOICE choice;
    choice.index = fields.empty() ? 0 : LeadingInt(fields.front());
    // An answer of 3, a TAB and DeleteUnused gives index 3 and runs the removal; the first empty
    // field ends the commands.
    for (std::size_t i = 1; i < fields.size() && !fields[i].empty(); ++i) {
        if (fields[i] == kDeleteUnusedCommand) {
            choice.removed = RemoveUnusedPackages(job);
        }
    }
    return choice;
}

} // namespace kv::QXT
