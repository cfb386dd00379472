#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One button of a user's own toolbar: what it does (a macro file's path or a
// menu path) and the user's text, empty for the button's number.
struct CUSTOM_BUTTON {
    std::string action;
    std::string text;
};

// The commands of a user toolbar's right-click menu.
enum class CustomBarCommand : int {
    kAdd = 2,
    kRemove = 3,
    kRemoveAll = 4,
    kInfo = 5,
    kChange = 6,
    kClose = 7,
    kChangeImage = 8,
    kChangeText = 9,
};

struct CUSTOM_MENU_ENTRY {
    CustomBarCommand command;
    std::string text;
};

// The right-click menu of a bar holding `count` of at most `capacity`
// buttons, the click on button `clicked` (negative: off the buttons).
std::vector<CUSTOM_MENU_ENTRY> CustomBarMenu(int count, int capacity, int clicked);

// The buttons of a user toolbar and their store, "Persistance/<name>" below
// the program's root: "NumButtons", then per button k from 1 its action as
// value "k" and, only when it has one, its text as "kText". Button i runs
// command firstId + i; the id range bounds the count.
class CustomButtonList {
public:
    CustomButtonList(std::string name, int firstId, int lastId);

    const std::vector<CUSTOM_BUTTON>& Buttons() const { return buttons_; }
    int Count() const { return static_cast<int>(buttons_.size()); }
    int Capacity() const { return capacity_; }
    int FirstId() const { return firstId_; }
    bool Full() const { return Count() >= capacity_; }
    // The index of the command id; -1 when no button has it.
    int IndexOfCommand(int id) const;
    // Without regard to case; -1 when none.
    int FindAction(std::string_view action) const;
    // The user's text, else the button's number from 1.
    std::string ButtonText(int index) const;

    // Appends a button while there is room.
    bool Add(std::string action, std::string text = {});
    // The customisation steps a user takes, each telling the outcome in a
    // box; an action another button has (in any case) is refused and
    // changes nothing.
    bool AddAction(const std::string& action);
    bool ChangeAction(int index, const std::string& action);
    // An answer equal to the number stores no text.
    void SetText(int index, const std::string& answer);
    void Remove(int index);
    void Clear();
    // "Button %d: %s" per button.
    std::string InfoText() const;

    // Set by every change; the store is written only when set.
    bool modified = false;

    // Values that are missing or not text count as empty; a count below 0
    // loads nothing and one above the capacity loads the capacity.
    void Load(const std::string& registryRoot);
    // The section replaced by the buttons.
    void Save(const std::string& registryRoot) const;

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    // Tells the button other than `self` that has the action.
    bool RefuseTaken(const std::string& action, int self) const;

    std::string key_;
    int firstId_;
    int capacity_;
    std::vector<CUSTOM_BUTTON> buttons_;
};

} // namespace kv
