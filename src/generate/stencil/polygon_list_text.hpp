#pragma once

#include "geometry/records/poly_group.hpp"

#include <string>
#include <string_view>

namespace kv {

// A group as its database's unit tag ("daNm" metric, "uInch" inch) and
// "[polygon text]" per polygon, outline first; an empty group is empty text.
std::string PolyGroupToText(const lPOLYGROUP& group);
// "{group}" per group.
std::string PolyGroupListToText(const lPOLYGROUP* head);

// Reads what PolyGroupToText writes; coordinates tagged in the other unit
// system are converted into the database's. "Missing [", "Missing ]" and
// the polygon text's own error.
lPOLYGROUP PolyGroupFromText(std::string_view text);
// Groups up to the last '}'; degenerate ones are dropped. "Missing {".
GroupListPtr PolyGroupListFromText(std::string_view text);

} // namespace kv
