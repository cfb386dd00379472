#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The group lines of a stencil definition: Name = {"key" : "value", "key" :
// [ "a", "b" ]}. Values never hold a double quote.

std::string QuotedProperty(std::string_view key, std::string_view value);
std::string ArrayProperty(std::string_view key, const std::vector<std::string>& items);
std::string MakeNamedGroup(std::string_view name, const std::vector<std::string>& properties);

// The text between the braces after the line's '=', whatever the group's
// name; "Can't find %s" with the name expected when there is none.
std::string GroupContent(std::string_view line, std::string_view name);
// The text between the braces of the group when the line names it; "Can't
// find %s" with the name otherwise.
std::string ParseNamedGroup(std::string_view line, std::string_view name);
// The quoted value of the key in a group's content: "Can't find %s" with the
// key, "Missing opening \"" or "Missing closing \"".
std::string PropertyValue(std::string_view content, std::string_view key);
// The quoted items of the key's array: "Can't find %s", "Can't find [ for
// array", "Can't find ] for array" and the quote messages.
std::vector<std::string> ArrayValues(std::string_view content, std::string_view key);

} // namespace kv
