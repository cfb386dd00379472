#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Property types; 4 marks an interned text value.
enum PropType : std::uint32_t {
    kPropBoolean = 1,
    kPropNumber = 2,
    kPropText = 3,
    kPropInternedText = 4,
};

struct PROP_DEF {
    std::string name;
    std::uint32_t type = 0;
};

// Property names and interned text values, kept apart so that a value can
// never stand in for a name or the reverse.
class PROPERTY_TABLE {
public:
    const PROP_DEF* FindCustomPropertyIndex(std::string_view name) const;
    // The same; names are never interned values here.
    const PROP_DEF* FindNamedPropertyDef(std::string_view name) const;
    const PROP_DEF* FindPropertyDef(std::string_view name, std::uint32_t type) const;
    // Null for an empty name or a name that exists with another type; type 4
    // interns a text value.
    const PROP_DEF* FindOrAddPropertyDef(std::string_view name, std::uint32_t type);
    const PROP_DEF* ComponentNameDef();
    const PROP_DEF* ComponentTypeDef();
    const PROP_DEF* ComponentPinDef();
    const PROP_DEF* RotationDef();
    void ClearPropertyTable();
    // Erases the definitions; what still points at one dangles, so only
    // definitions nothing uses go.
    void EraseDefinitions(const std::vector<const PROP_DEF*>& definitions);
    // Every definition in one list as the job file saves them: names first,
    // then interned values.
    std::vector<const PROP_DEF*> AllDefinitions() const;

private:
    using Map = std::map<std::string, std::unique_ptr<PROP_DEF>, std::less<>>;
    const PROP_DEF* Cached(const PROP_DEF*& slot, std::string_view name);

    Map names_;
    Map values_;
    const PROP_DEF* componentName_ = nullptr;
    const PROP_DEF* componentType_ = nullptr;
    const PROP_DEF* componentPin_ = nullptr;
    const PROP_DEF* rotation_ = nullptr;
};

// A property value of an element. Without a definition it is a pattern (the
// property it names is in `reference`) or undefined.
struct EL_PROP {
    const PROP_DEF* definition = nullptr;
    const PROP_DEF* reference = nullptr; // interned text, or the pattern's property
    double number = 0;
    bool boolean = false;

    // Infers the type from the trimmed text (digits with one '.', and the
    // exponent ToText writes, make a number); the name is trimmed too. False,
    // and the value left empty, when the name is "?", empty, or defined with
    // another type.
    bool Set(PROPERTY_TABLE& table, std::string_view name, std::string_view text);
    bool SetFromText(PROPERTY_TABLE& table, std::string_view text, bool allowNew);
    // "name=value" or the value alone; numbers in the shortest text that reads
    // back as the same double.
    std::string ToText(bool valueOnly) const;
    bool Matches(const EL_PROP& other) const;
    bool IsFalse() const;
    bool IsCustomPropertyNonText() const;
    std::string_view CustomPropertyTypeName() const;
};

EL_PROP MakeTextProp(PROPERTY_TABLE& table, const PROP_DEF* definition, std::string_view text);

using EL_PROP_LIST = std::list<EL_PROP>;

void SetPropInList(EL_PROP_LIST& list, const EL_PROP& prop);
const EL_PROP* FindElProp(const EL_PROP_LIST& list,
                          const std::function<bool(const EL_PROP&)>& pred);
bool RemoveFirstElProp(EL_PROP_LIST& list, const std::function<bool(const EL_PROP&)>& pred);
std::uint32_t PropListMemorySize(const EL_PROP_LIST& list);
std::string ComponentPinText(PROPERTY_TABLE& table, const EL_PROP_LIST& list);
// {name, pin}: the Text values, empty when missing.
std::pair<std::string, std::string> GetComponentNameAndPin(PROPERTY_TABLE& table,
                                                           const EL_PROP_LIST& list);
// The "_Component_Type" text, empty when missing.
std::string GetComponentType(PROPERTY_TABLE& table, const EL_PROP_LIST& list);
void SetComponentName(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view name);
void SetComponentType(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view type);
// Name, type and pin; empty texts are skipped.
void SetComponentPinProps(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view name,
                          std::string_view type, std::string_view pin);
void SetComponentNameAndPin(PROPERTY_TABLE& table, EL_PROP_LIST& list, std::string_view name,
                            std::string_view pin);

} // namespace kv
