/*
 * Reads, stores, compares and writes the typed property values of elements. PROPERTY_TABLE owns
 * the definitions, with property names in one map and interned text values in another, and an
 * EL_PROP only points into it. Equal names or texts therefore share one address and are compared
 * by pointer, and values must not be used after their definitions are erased. Set infers a type
 * from text and finds or adds the definition; ToText turns the value back into text. The component
 * helpers at the end go through the same table with a few cached definitions.
 */
#include "board/elements/element_properties.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/strings.hpp"

#include <charconv>

namespace kv {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return ToUpperBytes(a) == ToUpperBytes(b);
}

// The number of characters after one leading sign when the rest holds only
// digits and at most one '.', and is not a lone '.'; -1 otherwise.
int DigitRunLength(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    int points = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return -1;
        }
    }
    // The sign is already gone, so "+" and "-." are refused as well, while "5." and ".5" pass.
    if (points > 1 || text == "." || text.empty()) {
        return -1;
    }
    return static_cast<int>(text.size());
}

// The exponent as the writer puts it: 'e', a sign and at least two digits.
std::size_t WrittenExponentLength(std::string_view text) {
    const std::size_t e = text.find('e');
    // The letter, the sign and two digits make four characters: "1e+20" gives 4, while "1e5" and
    // "1e+5" give 0. The 'e' then stays in the mantissa and makes the whole text no number.
    if (e == std::string_view::npos || e + 4 > text.size() ||
        (text[e + 1] != '+' && text[e + 1] != '-')) {
        return 0;
    }
    for (std::size_t i = e + 2; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return 0;
        }
    }
    return text.size() - e;
}

bool IsNumberText(std::string_view trimmed) {
    const std::size_t exponent = WrittenExponentLength(trimmed);
    const std::string_view mantissa = trimmed.substr(0, trimmed.size() - exponent);
    const int digits = DigitRunLength(mantissa);
    // Also covers an empty mantissa, as in "e+10", so front() below always has a character to
    // read.
    if (digits < 0) {
        return false;
    }
    // For "-1.5e+20" the exponent takes 4 characters and the mantissa "-1.5" has 3 after its sign,
    // so 3 + 1 matches its size. The reader must then also use up the full text.
    const bool signedText = mantissa.front() == '+' || mantissa.front() == '-';
    return static_cast<std::size_t>(digits) + (signedText ? 1 : 0) == mantissa.size() &&
           ReadLeadingDouble(trimmed).length == trimmed.size();
}

// The shortest text that reads back as the same double.
std::string NumberText(double x) {
    // The shortest form of a double takes at most 24 characters, so the buffer always suffices.
    // to_chars writes no terminator, hence the end pointer below.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

enum class Inferred { Boolean, Number, Pattern, Text };

Inferred InferType(std::string_view trimmed) {
    // An empty value counts as Boolean, and Set stores it as true because it is not "False".
    if (trimmed.empty() || EqualsNoCase(trimmed, "True") || EqualsNoCase(trimmed, "False")) {
        return Inferred::Boolean;
    }
    if (IsNumberText(trimmed)) {
        return Inferred::Number;
    }
    return trimmed == "?" ? Inferred::Pattern : Inferred::Text;
}

std::uint32_t TypeOf(Inferred inferred) {
    switch (inferred) {
    case Inferred::Boolean:
        return kPropBoolean;
    case Inferred::Number:
        return kPropNumber;
    default:
        return kPropText;
    }
}

std::string TextValue(const EL_PROP_LIST& list, const PROP_DEF* definition) {
    // Definitions are compared by address, which works because the table keeps one object per
    // name.
    const EL_PROP* prop =
        FindElProp(list, [definition](const EL_PROP& p) { return p.definition == definition; });
    return prop != nullptr && definition->type == kPropText && prop->reference != nullptr
               ? prop->reference->name
               : std::string();
}

// An empty text leaves the list untouched: it neither adds the property nor clears an earlier
// value.
void SetTextProp(PROPERTY_TABLE& table, EL_PROP_LIST& list, const PROP_DEF* definition,
                 std::string_view text) {
    if (!text.empty()) {
        SetPropInList(list, MakeTextProp(table, definition, text));
    }
}

} // namespace

const PROP_DEF* PROPERTY_TABLE::FindCustomPropertyIndex(std::string_view name) const {
    const auto it = names_.find(name);
    return it != names_.end() ? it->second.get() : nullptr;
}

const PROP_DEF* PROPERTY_TABLE::FindNamedPropertyDef(std::string_view name) const {
    return FindCustomPropertyIndex(name);
}

const PROP_DEF* PROPERTY_TABLE::FindPropertyDef(std::string_view name, std::uint32_t type) const {
    const Map& map = type == kPropInternedText ? values_ : names_;
    const auto it = map.find(name);
    return it != map.end() && it->second->type == type ? it->second.get() : nullptr;
}

const PROP_DEF* PROPERTY_TABLE::FindOrAddPropertyDef(std::string_view name, std::uint32_t type) {
    if (name.empty()) {
        return nullptr;
    }
    Map& map = type == kPropInternedText ? values_ : names_;
    const auto it = map.find(name);
    // A name keeps the type it was first given. After "Size=10" has defined a Number, "Size=big"
    // asks for Text and gets null. Among the interned values the types always agree.
    if (it != map.end()) {
        return it->second->type == type ? it->second.get() : nullptr;
    }
    // Held by pointer, so the address stays the same while the map grows; values and cached slots
    // rely on that.
    auto definition = std::make_unique<PROP_DEF>(PROP_DEF{std::string(name), type});
    const PROP_DEF* result = definition.get();
    map.emplace(std::string(name), std::move(definition));
    return result;
}

// Looks the name up once and then answers from the slot. The slot stays null when the name already
// exists with another type, and the next call looks again.
const PROP_DEF* PROPERTY_TABLE::Cached(const PROP_DEF*& slot, std::string_view name) {
    if (slot == nullptr) {
        slot = FindOrAddPropertyDef(name, kPropText);
    }
    return slot;
}

const PROP_DEF* PROPERTY_TABLE::ComponentNameDef() {
    return Cached(componentName_, "_Component_Name");
}

const PROP_DEF* PROPERTY_TABLE::ComponentTypeDef() {
    return Cached(componentType_, "_Component_Type");
}

const PROP_DEF* PROPERTY_TABLE::ComponentPinDef() {
    return Cached(componentPin_, "_Component_Pin");
}

const PROP_DEF* PROPERTY_TABLE::RotationDef() {
    return Cached(rotation_, "_Rotation");
}

void PROPERTY_TABLE::ClearPropertyTable() {
    names_.clear();
    values_.clear();
    // The slots point at definitions the maps have just freed, so they must go too for the next
    // call to add fresh ones.
    componentName_ = componentType_ = componentPin_ = rotation_ = nullptr;
}

// Each definition must still be alive and be listed only once, since its name is read to find its
// entry.
void PROPERTY_TABLE::EraseDefinitions(const std::vector<const PROP_DEF*>& definitions) {
    for (const PROP_DEF* definition : definitions) {
        for (const PROP_DEF** slot :
             {&componentName_, &componentType_, &componentPin_, &rotation_}) {
            if (*slot == definition) {
                *slot = nullptr;
            }
        }
        for (Map* map : {&names_, &values_}) {
            const auto found = map->find(definition->name);
            // The same text can be a property name in one map and a value in the other, so the
            // address decides which entry goes.
            if (found != map->end() && found->second.get() == definition) {
                map->erase(found);
                // The erase has freed the definition, so its name must not be read again for the
                // second map.
                break;
            }
        }
    }
}

std::vector<const PROP_DEF*> PROPERTY_TABLE::AllDefinitions() const {
    std::vector<const PROP_DEF*> all;
    // Within each map the order is that of the text, not the order in which definitions were
    // added.
    for (const Map* map : {&names_, &values_}) {
        for (const auto& [name, definition] : *map) {
            all.push_back(definition.get());
        }
    }
    return all;
}

// Starts from an empty value and sets the definition last, so each failing return leaves the value
// undefined. The text " 12.5 " for "Width" gives a Number of 12.5.
bool EL_PROP::Set(PROPERTY_TABLE& table, std::string_view untrimmedName, std::string_view text) {
    *this = EL_PROP{};
    // Trimmed as SetFromText trims the name it reads, so both find the same one.
    const std::string_view name = TrimSpace(untrimmedName);
    if (name.empty() || name == "?") {
        return false;
    }
    const std::string_view trimmed = TrimSpace(text);
    const Inferred inferred = InferType(trimmed);
    const PROP_DEF* existing = table.FindCustomPropertyIndex(name);
    // A pattern needs a property that already exists; asking for an unknown one adds nothing to
    // the table.
    if (inferred == Inferred::Pattern) {
        reference = existing;
        return existing != nullptr;
    }
    std::uint32_t type = TypeOf(inferred);
    // A signed number given to a Text property stays text, as it always was.
    if (existing != nullptr && existing->type == kPropText && type == kPropNumber &&
        (trimmed.front() == '-' || trimmed.front() == '+')) {
        // Without this, "-5" for a Text property would be refused as a Number, as an unsigned "5"
        // still is.
        type = kPropText;
    }
    const PROP_DEF* def = table.FindOrAddPropertyDef(name, type);
    if (def == nullptr) {
        return false;
    }
    switch (type) {
    case kPropBoolean:
        boolean = !EqualsNoCase(trimmed, "False");
        break;
    case kPropNumber:
        number = LeadingDouble(trimmed);
        break;
    default:
        // Never null here, because an empty text was already taken as Boolean.
        reference = table.FindOrAddPropertyDef(trimmed, kPropInternedText);
        break;
    }
    definition = def;
    return true;
}

bool EL_PROP::SetFromText(PROPERTY_TABLE& table, std::string_view text, bool allowNew) {
    const std::string name = KeyOfKeyValue(text);
    // Checked before Set, which would otherwise add the unknown name to the table.
    if (!allowNew && table.FindNamedPropertyDef(name) == nullptr) {
        *this = EL_PROP{};
        return false;
    }
    return Set(table, name, ValueOfKeyValue(text));
}

std::string EL_PROP::ToText(bool valueOnly) const {
    if (definition == nullptr) {
        if (reference == nullptr) {
            return "?";
        }
        // The "Width=?" form is what Set reads back as a pattern; with the value alone, a pattern
        // looks the same as an undefined value.
        return valueOnly ? std::string("?") : reference->name + "=?";
    }
    std::string value;
    switch (definition->type) {
    case kPropBoolean:
        value = boolean ? "True" : "False";
        break;
    case kPropNumber:
        value = NumberText(number);
        break;
    case kPropText:
        value = reference != nullptr ? reference->name : std::string();
        break;
    default:
        value = "?";
        break;
    }
    return valueOnly ? value : definition->name + "=" + value;
}

// A side without a definition acts as a pattern: "Width=?" matches "Width=12" and "Width=7" but
// not "Height=12". Two sides without a definition always match, whichever properties they name.
bool EL_PROP::Matches(const EL_PROP& other) const {
    if (definition == nullptr) {
        return other.definition == nullptr || reference == other.definition;
    }
    if (other.definition == nullptr) {
        return other.reference == definition;
    }
    if (definition != other.definition) {
        return false;
    }
    switch (definition->type) {
    case kPropBoolean:
        return boolean == other.boolean;
    case kPropNumber:
        return number == other.number;
    default:
        // Texts are interned, so equal pointers mean equal texts, with upper and lower case kept
        // apart.
        return reference == other.reference;
    }
}

// Only a Boolean that was set to False counts; patterns, undefined values and a number 0 do not.
bool EL_PROP::IsFalse() const {
    return definition != nullptr && definition->type == kPropBoolean && !boolean;
}

bool EL_PROP::IsCustomPropertyNonText() const {
    if (definition == nullptr) {
        // A pattern counts as non-text even when the property it names is Text; an undefined value
        // does not.
        return reference != nullptr;
    }
    return definition->type != kPropText && definition->type != kPropInternedText;
}

std::string_view EL_PROP::CustomPropertyTypeName() const {
    if (definition == nullptr) {
        return reference != nullptr ? "Pattern" : "Undefined";
    }
    switch (definition->type) {
    case kPropBoolean:
        return "Boolean";
    case kPropNumber:
        return "Number";
    default:
        return "Text";
    }
}

// An empty text is not interned and leaves the reference null, which ToText writes as nothing
// after the "=".
EL_PROP MakeTextProp(PROPERTY_TABLE& table, const PROP_DEF* definition, std::string_view text) {
    EL_PROP prop;
    prop.definition = definition;
    prop.reference = table.FindOrAddPropertyDef(text, kPropInternedText);
    return prop;
}

// Keeps one entry per definition and replaces it in place, so the order of the list stays. Entries
// without a definition count as the same one, so a new pattern replaces an earlier one.
void SetPropInList(EL_PROP_LIST& list, const EL_PROP& prop) {
    for (EL_PROP& existing : list) {
        if (existing.definition == prop.definition) {
            existing = prop;
            return;
        }
    }
    list.push_back(prop);
}

// The pointer leads into the list and holds until that entry is removed; adding others does not
// disturb it.
const EL_PROP* FindElProp(const EL_PROP_LIST& list,
                          const std::function<bool(const EL_PROP&)>& pred) {
    for (const EL_PROP& prop : list) {
        if (pred(prop)) {
            return &prop;
        }
    }
    return nullptr;
}

bool RemoveFirstElProp(EL_PROP_LIST& list, const std::function<bool(const EL_PROP&)>& pred) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (pred(*it)) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

std::uint32_t PropListMemorySize(const EL_PROP_LIST& list) {
    // A fixed formula, not the memory the list really takes: three properties give 4 + 16 * 3 =
    // 52, though an EL_PROP alone is larger than 16 bytes.
    return 4 + 16 * static_cast<std::uint32_t>(list.size());
}

// The table is not const because asking for a definition adds it when it is not there yet.
std::pair<std::string, std::string> GetComponentNameAndPin(PROPERTY_TABLE& table,
                                                           const EL_PROP_LIST& list) {
    return {TextValue(list, table.ComponentNameDef()), TextValue(list, table.ComponentPinDef())};
}

std::string ComponentPinText(PROPERTY_TABLE& table, const EL_PROP_LIST& list) {
    const auto [name, pin] = GetComponentNameAndPin(table, list);
    // Name "U1" with pin "3" gives "U1-3", and without a pin "U1". A pin without a name gives an
    // empty text.
    return !name.empty() && !pin.empty() ? name + "-" + pin : name;
}

std::string GetComponentType(PROPERTY_TABLE& table, const EL_PROP_LIST& list) {
    return TextValue(list, table.ComponentTypeDef());
}

void SetComponentName(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view name) {
    SetTextProp(table, list, table.ComponentNameDef(), name);
}

void SetComponentType(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view type) {
    SetTextProp(table, list, table.ComponentTypeDef(), type);
}

// The definitions are fetched before the texts are tested, so all three names enter the table even
// when a text is empty.
void SetComponentPinProps(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view name,
                          std::string_view type, std::string_view pin) {
    SetTextProp(table, list, table.ComponentNameDef(), name);
    SetTextProp(table, list, table.ComponentTypeDef(), type);
    SetTextProp(table, list, table.ComponentPinDef(), pin);
}

// Leaves a component type already in the list as it is.
void SetComponentNameAndPin(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view name,
                            std::string_view pin) {
    SetTextProp(table, list, table.ComponentNameDef(), name);
    SetTextProp(table, list, table.ComponentPinDef(), pin);
}

} // namespace kv
