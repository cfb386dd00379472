/*
 * Builds the lines offered when a user picks a property name or value. Names come from the
 * property table alone. Values depend on the type of the named property, and for a number the
 * elements of the current job are searched too. Prompts such as "<New name>" share the list with
 * real choices, and IsChosenLine tells them apart by their first character.
 */
#include "layers/properties/property_choosers.hpp"

#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/text/format.hpp"

#include <cstdint>
#include <set>

namespace kv {

namespace {

constexpr const char* kNewNameLine = "<New name>";

// The "%g" texts of the property's numbers on every element of both banks.
std::set<std::string> NumbersCarried(const PROP_DEF* definition) {
    // The set merges and sorts by text, not by value: "10" comes before "9", and numbers that
    // agree to the six significant digits of %g, such as 1 and 1.0000001, give one line.
    std::set<std::string> numbers;
    const SET_OF_SMALL_INTS everyLayer([](int) { return true; }, -1);
    // The walk moves the current element pointer; whoever called keeps theirs.
    const DBP outer = Board().currentDbp;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitElementsInBankLayers(
            bank, everyLayer, {},
            [&] {
                if (const EL_PROP_LIST* list = GetElementPropertyList(Board().currentDbp)) {
                    for (const EL_PROP& prop : *list) {
                        if (prop.definition == definition) {
                            numbers.insert(FormatString("%g", prop.number));
                        }
                    }
                }
                return true;
            },
            true);
    }
    // Put back after both banks are done, since each walk moves the pointer again.
    Board().currentDbp = outer;
    return numbers;
}

} // namespace

std::vector<std::string> PropertyNameChoices(const PROPERTY_TABLE& table) {
    std::vector<std::string> lines{kNewNameLine};
    for (const PROP_DEF* definition : table.AllDefinitions()) {
        // Text values sit in the same table as definitions of their own, and are left out because
        // they are not property names.
        if (definition->type != kPropInternedText) {
            lines.push_back(definition->name);
        }
    }
    return lines;
}

PROPERTY_VALUE_CHOICES PropertyValueChoices(std::string_view name, bool offerPattern) {
    const PROPERTY_TABLE& table = Board().properties;
    const PROP_DEF* definition = name.empty() ? nullptr : table.FindNamedPropertyDef(name);
    // Zero stands for an empty or unknown name. It passes the three kind tests below, so the
    // prompts of each kind are offered together.
    const std::uint32_t type = definition != nullptr ? definition->type : 0;
    PROPERTY_VALUE_CHOICES choices;
    choices.title = type == kPropBoolean  ? "Boolean Value"
                    : type == kPropNumber ? "Numeric Value"
                    : type == kPropText   ? "Text Value"
                                          : "Property Value";
    if (offerPattern) {
        choices.lines.emplace_back("?");
    }
    if (type == 0 || type == kPropBoolean) {
        choices.lines.insert(choices.lines.end(), {"False", "True"});
    }
    if (type == 0 || type == kPropNumber) {
        choices.lines.emplace_back("<A number>");
    }
    // There is no zero case here, because without a definition there is no property whose numbers
    // could be collected.
    if (type == kPropNumber) {
        const std::set<std::string> numbers = NumbersCarried(definition);
        choices.lines.insert(choices.lines.end(), numbers.begin(), numbers.end());
    }
    if (type == 0 || type == kPropText) {
        choices.lines.emplace_back(kNewNameLine);
        // The table keeps text values without regard to property, so a value first entered for
        // another property is offered as well.
        for (const PROP_DEF* value : table.AllDefinitions()) {
            if (value->type == kPropInternedText) {
                choices.lines.push_back(value->name);
            }
        }
    }
    return choices;
}

bool IsChosenLine(std::string_view line) {
    // "True" and "?" are taken as they stand, while "<A number>" and an empty line are refused, so
    // a prompt never ends up as the text.
    return !line.empty() && line.front() != '<';
}

} // namespace kv
