#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

class PROPERTY_TABLE;

// The lines of the property editor's two choosers; a chosen line replaces the
// edit's text unless it is empty or begins with "<".

// "<New name>", then every property name (no text value) in the registry's
// order.
std::vector<std::string> PropertyNameChoices(const PROPERTY_TABLE& table);

struct PROPERTY_VALUE_CHOICES {
    // "Boolean Value", "Numeric Value", "Text Value", or "Property Value" for
    // a name that is empty or unknown.
    std::string title;
    std::vector<std::string> lines;
};
// The values the property named may take: "?" first when a pattern may be
// chosen; "False", "True" for a Boolean; "<A number>" and every distinct
// number the job's elements carry for it (sorted as texts) for a Number;
// "<New name>" and every registered text value for a Text. An unknown name
// offers all three kinds, without numbers. Reads the current job.
PROPERTY_VALUE_CHOICES PropertyValueChoices(std::string_view name, bool offerPattern);

bool IsChosenLine(std::string_view line);

} // namespace kv
