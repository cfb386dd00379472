#pragma once

#include "board/elements/element_properties.hpp"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The custom properties of the selection: the selected elements on the shown
// layers, an element inside a text block standing for the block, whose own
// list is taken once.

// Records are compared as properties (a pattern equals any record of its
// property): common holds those every element carries, some the others, once
// per distinct record, newest first. Both point into the elements' lists and
// hold only while the selection is unchanged.
struct SELECTION_PROPERTIES {
    std::vector<const EL_PROP*> common;
    std::vector<const EL_PROP*> some;
};

SELECTION_PROPERTIES CollectSelectionProperties();
// Puts the entry at the front of a list, where the newest shows.
void PutFirst(std::vector<const EL_PROP*>& list, const EL_PROP* entry);

// A Boolean or Number, a Text with its value, or a pattern.
bool IsValidProperty(const EL_PROP& prop);

// Every property list of the selection (elements and text blocks) offered
// to fn, which tells whether it changed the list; the number changed.
int ChangeSelectionPropertyLists(const std::function<bool(EL_PROP_LIST&)>& fn);

// The records whose property is in removed go, then those of the properties
// of values, whose copies are appended; true when the list lost a record or
// values is not empty.
bool ApplyPropertyChanges(EL_PROP_LIST& list, const std::set<const PROP_DEF*>& removed,
                          const std::vector<EL_PROP>& values);

enum class WorkListMode {
    // Every list becomes a copy of the values.
    kReplace,
    // Each value replaces the record of its property, or is appended.
    kSet,
};
int ApplyWorkListToSelection(WorkListMode mode, const std::vector<EL_PROP>& values);

// The script members. Texts that do not parse are ignored.
std::string AutomationCustomProperties();
void AutomationSetCustomProperties(std::string_view text);
// The value when every selected element carries the property with one value,
// "?" when only some do or their values differ, else empty.
std::string AutomationCustomProperty(std::string_view name);
// "?" changes nothing; an empty value removes the property.
void AutomationSetCustomProperty(std::string_view name, std::string_view value);

} // namespace kv
