/*
 * Holds a user's edits to the selection's properties until they are committed. The constructor
 * takes a snapshot of the shared and partly shared records. ApplyPropertyText and Drop then change
 * only that snapshot, the pending additions and the set of removed properties. Commit carries the
 * result to the elements' lists, and may destroy records the snapshot points to, so the snapshot
 * is not to be relied on afterwards. CheckPropertyEditor is separate and checks a typed name and
 * value before they become a property text.
 */
#include "layers/properties/selection_property_edit.hpp"

#include "board/store/board_database.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "layers/table/layer_table_services.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

const PROP_DEF* PropertyOfRecord(const EL_PROP& prop) {
    return prop.definition != nullptr ? prop.definition : prop.reference;
}

constexpr const char* kReservedNameMessage =
    "Strings starting with an underscore\nare reserved for system properties";

} // namespace

SELECTION_PROPERTY_EDIT::SELECTION_PROPERTY_EDIT() : lists_(CollectSelectionProperties()) {}

void SELECTION_PROPERTY_EDIT::ApplyPropertyText(std::string_view text) {
    EL_PROP prop;
    if (KeyOfKeyValue(text).empty() || !prop.SetFromText(Board().properties, text, true)) {
        return;
    }
    // Only common is searched. A property carried by some elements needs no entry in removed_,
    // since Commit replaces its old records along with adding the new value.
    const auto old =
        std::find_if(lists_.common.begin(), lists_.common.end(), [&prop](const EL_PROP* entry) {
            return PropertyOfRecord(*entry) == PropertyOfRecord(prop);
        });
    if (old != lists_.common.end()) {
        // An equal value is already shown, so nothing is queued and Commit will not count a change
        // for it.
        if ((*old)->Matches(prop)) {
            return;
        }
        Drop(*old);
    }
    // common keeps a pointer to the queued record, so pending_ has to leave its records in place
    // as others are added and erased.
    pending_.push_front(prop);
    PutFirst(lists_.common, &pending_.front());
}

void SELECTION_PROPERTY_EDIT::Drop(const EL_PROP* entry) {
    std::erase(lists_.common, entry);
    // Read before the erase below, because entry may point at the very record in pending_ that is
    // destroyed there.
    const PROP_DEF* property = PropertyOfRecord(*entry);
    const auto added = std::find_if(pending_.begin(), pending_.end(), [property](const EL_PROP& p) {
        return PropertyOfRecord(p) == property;
    });
    // Dropping a queued value only takes it back. If it had replaced a value from the elements,
    // that property is already in removed_ from the earlier drop, so the old value still goes.
    if (added != pending_.end()) {
        pending_.erase(added);
    } else {
        removed_.insert(property);
    }
}

int SELECTION_PROPERTY_EDIT::Commit() {
    int changed = 0;
    // Removing everything takes precedence: queued additions are not applied in this case.
    if (removeAll_) {
        changed = ChangeSelectionPropertyLists([](EL_PROP_LIST& list) {
            const bool had = !list.empty();
            list.clear();
            return had;
        });
    } else {
        std::vector<EL_PROP> values;
        for (const EL_PROP& prop : pending_) {
            // A False stands for an absent property and is not stored. If Flag=True was common and
            // Flag=False replaced it, Drop put Flag in removed_, so the old record goes and no new
            // one is added.
            if (IsValidProperty(prop) && !prop.IsFalse()) {
                values.push_back(prop);
            }
        }
        changed = ChangeSelectionPropertyLists(
            [&](EL_PROP_LIST& list) { return ApplyPropertyChanges(list, removed_, values); });
    }
    ShowCountMessage(changed, "element", "changed", false);
    if (changed != 0) {
        LayerTableService().MarkJobModified();
    }
    return changed;
}

PROPERTY_EDITOR_RESULT CheckPropertyEditor(std::string_view name, std::string_view value) {
    // An empty name gives neither text nor message, so it is not reported as an error.
    if (name.empty()) {
        return {};
    }
    if (name.front() == '_') {
        return {.text = {}, .message = kReservedNameMessage, .onName = true};
    }
    if (!value.empty() && value.front() == '_') {
        return {.text = {}, .message = kReservedNameMessage, .onName = false};
    }
    // "Width" and "5" become "Width=5". Without a value the name stands alone and the parser
    // decides whether that is enough.
    std::string text(name);
    if (!value.empty()) {
        text += "=";
        text += value;
    }
    EL_PROP prop;
    if (!prop.SetFromText(Board().properties, text, true) || !IsValidProperty(prop)) {
        const PROP_DEF* property = Board().properties.FindNamedPropertyDef(name);
        // A record made only to get the type's name for the message; its definition is null when
        // the name is unknown.
        EL_PROP typed;
        typed.definition = property;
        const std::string message =
            FormatString("'%s' is not a valid value for property '%s'\n", value, name) +
            FormatString("(Property type is <%s>)", typed.CustomPropertyTypeName());
        return {.text = {}, .message = message, .onName = false};
    }
    // The text is written from the parsed record, not from what was typed, so the caller gets it
    // in the form the record itself produces.
    return {.text = prop.ToText(false), .message = {}, .onName = false};
}

} // namespace kv
