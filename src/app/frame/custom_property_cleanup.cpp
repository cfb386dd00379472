/*
 * Collects property definitions that are still in use and erases the rest from the job's property
 * table. It starts from the full list of definitions, gathers used pointers from the current
 * element, the current custom property and the elements the walk reaches, then subtracts one from
 * the other. The sources only add to a shared set, so their order does not matter, but all must be
 * read before anything is erased.
 */
#include "app/frame/custom_property_cleanup.hpp"

#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "view/selection/current_state.hpp"

#include <set>
#include <vector>

namespace kv {

namespace {

using UsedDefinitions = std::set<const PROP_DEF*>;

// An entry counts while its definition is neither text kind, or while it
// carries a second object; a text entry then also keeps its value.
void AddUsed(UsedDefinitions& used, const EL_PROP& prop) {
    const PROP_DEF* definition = prop.definition;
    const bool textKind = definition != nullptr &&
                          (definition->type == kPropText || definition->type == kPropInternedText);
    if (definition == nullptr ? prop.reference == nullptr : textKind && prop.reference == nullptr) {
        return;
    }
    // Without a definition the second object stands in for it, so that object is what gets kept.
    used.insert(definition != nullptr ? definition : prop.reference);
    if (definition != nullptr && definition->type == kPropText) {
        used.insert(prop.reference);
    }
}

void AddUsed(UsedDefinitions& used, const EL_PROP_LIST* list) {
    // An element may have no property list at all; null then adds nothing.
    if (list == nullptr) {
        return;
    }
    for (const EL_PROP& prop : *list) {
        AddUsed(used, prop);
    }
}

} // namespace

int RemoveUnusedCustomProperties(Job& job) {
    PROPERTY_TABLE& table = job.board.properties;
    std::vector<const PROP_DEF*> unused = table.AllDefinitions();
    if (unused.empty()) {
        return 0;
    }
    // The element walk below is handed no job, so this one is made current until the function
    // returns.
    CurrentJobScope scope(job);
    UsedDefinitions used;
    AddUsed(used, job.board.currentElement.props.get());
    const view::CURRENT_STATE& state = view::CurrentState(job);
    if (state.customProperty.set) {
        AddUsed(used, state.customProperty.property);
    }
    const SET_OF_SMALL_INTS everyLayer([](int) { return true; }, -1);
    // The walk moves the current element pointer; whoever called keeps theirs.
    const DBP outer = job.board.currentDbp;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitElementsInBankLayers(
            bank, everyLayer, {},
            [&] {
                AddUsed(used, GetElementPropertyList(job.board.currentDbp));
                return true;
            },
            true);
    }
    // The callback reads each visited element through this pointer, so it is put back only after
    // both banks are done.
    job.board.currentDbp = outer;
    // What stays in the vector is both the list to erase and the result: 5 definitions with 3 in
    // use leave 2, and 2 is returned.
    std::erase_if(unused, [&](const PROP_DEF* definition) { return used.contains(definition); });
    table.EraseDefinitions(unused);
    return static_cast<int>(unused.size());
}

} // namespace kv
