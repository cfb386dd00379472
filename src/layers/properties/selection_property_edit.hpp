#pragma once

#include "board/elements/element_properties.hpp"
#include "layers/properties/selection_properties.hpp"

#include <list>
#include <set>
#include <string>
#include <string_view>

namespace kv {

// What the "Selection Custom Properties" dialog changes while it is open, and
// applies to the selection on OK. Additions are owned here, newest first, and
// shown at the front of the common list; removing one made here only undoes
// it, removing an old one marks its property for removal.
class SELECTION_PROPERTY_EDIT {
public:
    SELECTION_PROPERTY_EDIT();

    const SELECTION_PROPERTIES& Lists() const { return lists_; }
    // The property text of a record (from the editor); an empty name or a text
    // that does not parse does nothing, and so does a record the common list
    // already holds.
    void ApplyPropertyText(std::string_view text);
    // A record of the common list.
    void Drop(const EL_PROP* entry);
    // Every selected element and text block is to lose all its properties,
    // the system ones included.
    void RemoveAll() { removeAll_ = true; }
    // The changes applied: the number of lists changed, shown in the status
    // bar; the job is marked modified when it is not zero. No undo step.
    int Commit();

private:
    SELECTION_PROPERTIES lists_;
    std::list<EL_PROP> pending_;
    std::set<const PROP_DEF*> removed_;
    bool removeAll_ = false;
};

// The property editor's OK: the property text of the name and value, or the
// message that keeps the editor open on one of its fields. An empty name
// gives an empty text and no message.
struct PROPERTY_EDITOR_RESULT {
    std::string text;
    std::string message;
    bool onName = false;
};
PROPERTY_EDITOR_RESULT CheckPropertyEditor(std::string_view name, std::string_view value);

} // namespace kv
