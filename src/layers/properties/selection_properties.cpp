/*
 * Reads and changes the custom properties of the selected elements. ForEachSelectedPropertyList is
 * the one route to the lists, so collecting and changing agree on what counts as selected.
 * Collecting sorts records into those shared by all and those carried by some, as pointers into
 * the elements' own lists; a change to the lists can therefore leave an earlier collection
 * dangling. The script functions parse their text into records, apply them through the same walk
 * and mark the job modified.
 */
#include "layers/properties/selection_properties.hpp"

#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "layers/table/layer_table_services.hpp"

#include <algorithm>
#include <iterator>

namespace kv {

namespace {

TEXT_BLOCK_NODE* OwningTextBlock(const REGION& region) {
    return region.owner != nullptr && region.owner->type == kTextBlockNode
               ? static_cast<TEXT_BLOCK_NODE*>(region.owner)
               : nullptr;
}

// Each selected element's list, or its text block's once; an element kind
// without a list counts as an empty one.
void ForEachSelectedPropertyList(const std::function<void(EL_PROP_LIST&)>& fn) {
    // Only the last block is remembered, so a block is taken once as long as its elements are
    // visited one after another.
    const TEXT_BLOCK_NODE* lastBlock = nullptr;
    ForEachSelectedElementRaw([&](REGION* region) {
        if (TEXT_BLOCK_NODE* block = OwningTextBlock(*region)) {
            if (block != lastBlock) {
                lastBlock = block;
                fn(block->props);
            }
            return true;
        }
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
            if (EL_PROP_LIST* list = GetRecordPropertyList(region->kind, &record)) {
                fn(*list);
            } else {
                // An element that cannot carry properties still has to count, as otherwise a
                // property could pass as common to the whole selection. What a callback writes
                // into this temporary list is dropped.
                EL_PROP_LIST none;
                fn(none);
            }
        });
        return true;
    });
}

bool OfProperty(const EL_PROP& prop, const PROP_DEF* property) {
    return (prop.definition != nullptr ? prop.definition : prop.reference) == property;
}

// The order of the test matters. A text record has both pointers, with its value in reference,
// while a pattern has no definition and keeps its property in reference.
const PROP_DEF* PropertyOf(const EL_PROP& prop) {
    return prop.definition != nullptr ? prop.definition : prop.reference;
}

// Folds one element's list into the result. If the first element has A=1 and B=2, common is B, A.
// If the second has A=1 and C=3, then C goes to some, A stays common, and B was not seen and moves
// to some, leaving common as A and some as B, C.
void AddToCollection(SELECTION_PROPERTIES& lists, bool first, const EL_PROP_LIST& list) {
    // The first element needs its own case: common is still empty then, and its records would
    // otherwise all land in some. Later on an empty common means that nothing is shared.
    if (first) {
        for (const EL_PROP& prop : list) {
            PutFirst(lists.common, &prop);
        }
        return;
    }
    // One mark for each common entry, by position, so common must not change until the marks are
    // read below.
    std::vector<bool> present(lists.common.size(), false);
    for (const EL_PROP& prop : list) {
        const auto common = std::find_if(lists.common.begin(), lists.common.end(),
                                         [&prop](const EL_PROP* p) { return p->Matches(prop); });
        if (common != lists.common.end()) {
            present[static_cast<std::size_t>(std::distance(lists.common.begin(), common))] = true;
        } else if (std::none_of(lists.some.begin(), lists.some.end(),
                                [&prop](const EL_PROP* p) { return p->Matches(prop); })) {
            PutFirst(lists.some, &prop);
        }
    }
    std::vector<const EL_PROP*> kept;
    for (std::size_t i = 0; i < lists.common.size(); ++i) {
        if (present[i]) {
            kept.push_back(lists.common[i]);
        } else {
            PutFirst(lists.some, lists.common[i]);
        }
    }
    lists.common = std::move(kept);
}

// A record read from a script's text: valid, and not a False that stands for
// an absent property.
bool AddScriptValue(std::vector<EL_PROP>& values, std::string_view text) {
    EL_PROP prop;
    if (!prop.SetFromText(Board().properties, text, true) || !IsValidProperty(prop) ||
        prop.IsFalse()) {
        return false;
    }
    // Stored by value, so the record outlives the text it was read from.
    values.push_back(prop);
    return true;
}

} // namespace

// Appended and turned to the front: an insert at the front trips -O3's
// null-dereference check inside the vector.
void PutFirst(std::vector<const EL_PROP*>& list, const EL_PROP* entry) {
    // The rotation moves the last entry to the front and keeps the others in order: A, B with C
    // added becomes C, A, B.
    list.push_back(entry);
    std::rotate(list.begin(), std::prev(list.end()), list.end());
}

SELECTION_PROPERTIES CollectSelectionProperties() {
    SELECTION_PROPERTIES lists;
    bool first = true;
    ForEachSelectedPropertyList([&](const EL_PROP_LIST& list) {
        AddToCollection(lists, first, list);
        first = false;
    });
    return lists;
}

bool IsValidProperty(const EL_PROP& prop) {
    // Without a definition the record can only be a pattern, which needs its reference to name the
    // property.
    if (prop.definition == nullptr) {
        return prop.reference != nullptr;
    }
    switch (prop.definition->type) {
    case kPropBoolean:
    case kPropNumber:
        return true;
    // The reference holds the text's value, so a text property without one is incomplete.
    case kPropText:
        return prop.reference != nullptr;
    // A definition that is itself a text value is not a property, so it is refused here.
    default:
        return false;
    }
}

int ChangeSelectionPropertyLists(const std::function<bool(EL_PROP_LIST&)>& fn) {
    int changed = 0;
    ForEachSelectedPropertyList([&](EL_PROP_LIST& list) {
        if (fn(list)) {
            ++changed;
        }
    });
    return changed;
}

bool ApplyPropertyChanges(EL_PROP_LIST& list, const std::set<const PROP_DEF*>& removed,
                          const std::vector<EL_PROP>& values) {
    // The size is compared before the new values go in. A list of three that loses one record and
    // gains one would have three again and look unchanged.
    const std::size_t before = list.size();
    // Removal comes first, because afterwards it would take the newly appended values too.
    // Dropping the old record of each new value keeps a property from appearing twice.
    list.remove_if([&](const EL_PROP& prop) {
        return removed.contains(PropertyOf(prop)) ||
               std::any_of(values.begin(), values.end(), [&prop](const EL_PROP& value) {
                   return OfProperty(prop, PropertyOf(value));
               });
    });
    const bool lost = list.size() != before;
    list.insert(list.end(), values.begin(), values.end());
    return lost || !values.empty();
}

int ApplyWorkListToSelection(WorkListMode mode, const std::vector<EL_PROP>& values) {
    return ChangeSelectionPropertyLists([&](EL_PROP_LIST& list) {
        // Replacing reports a change for each list, even if it held the same records before. With
        // no values it empties the lists.
        if (mode == WorkListMode::kReplace) {
            list.assign(values.begin(), values.end());
            return true;
        }
        for (const EL_PROP& value : values) {
            SetPropInList(list, value);
        }
        return !values.empty();
    });
}

std::string AutomationCustomProperties() {
    MACRO_ARGS texts;
    // Only records shared by the whole selection are written out, newest first; those in some are
    // left out without a sign.
    for (const EL_PROP* prop : CollectSelectionProperties().common) {
        texts.AddText(prop->ToText(false));
    }
    return texts.text;
}

void AutomationSetCustomProperties(std::string_view text) {
    MACRO_ARGS fields(",");
    fields.text = TrimSpace(text);
    std::vector<EL_PROP> values;
    // A field that does not parse, or is False, is skipped and the rest still apply. An empty text
    // yields no values, so the replacement below clears the properties of the selection.
    while (!fields.IsEmpty()) {
        AddScriptValue(values, fields.PopField());
    }
    ApplyWorkListToSelection(WorkListMode::kReplace, values);
    LayerTableService().MarkJobModified();
}

std::string AutomationCustomProperty(std::string_view name) {
    const PROP_DEF* property = Board().properties.FindNamedPropertyDef(TrimSpace(name));
    if (property == nullptr) {
        return {};
    }
    const SELECTION_PROPERTIES lists = CollectSelectionProperties();
    // Compares the property and not the value, so a record is found whatever it holds.
    const auto ofProperty = [property](const EL_PROP* prop) { return OfProperty(*prop, property); };
    const auto common = std::find_if(lists.common.begin(), lists.common.end(), ofProperty);
    if (common != lists.common.end()) {
        return (*common)->ToText(true);
    }
    // With 5 on one element and 7 on another, neither record is common and both are in some, so
    // the answer is "?".
    return std::any_of(lists.some.begin(), lists.some.end(), ofProperty) ? "?" : "";
}

void AutomationSetCustomProperty(std::string_view name, std::string_view value) {
    const std::string_view trimmed = TrimSpace(value);
    // The reader returns "?" for mixed values, so writing back what was read leaves them alone.
    if (trimmed == "?") {
        return;
    }
    // Removal needs only a known property. For an unknown name there is nothing to remove, and the
    // job is not marked as modified.
    if (trimmed.empty()) {
        const PROP_DEF* property = Board().properties.FindNamedPropertyDef(TrimSpace(name));
        if (property != nullptr) {
            ChangeSelectionPropertyLists([property](EL_PROP_LIST& list) {
                return RemoveFirstElProp(
                    list, [property](const EL_PROP& prop) { return OfProperty(prop, property); });
            });
            LayerTableService().MarkJobModified();
        }
        return;
    }
    EL_PROP prop;
    if (!prop.Set(Board().properties, name, trimmed) || !IsValidProperty(prop)) {
        return;
    }
    ApplyWorkListToSelection(WorkListMode::kSet, {prop});
    LayerTableService().MarkJobModified();
}

} // namespace kv
