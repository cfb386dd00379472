/*
 * Keeps the buttons of a user toolbar, builds its right-click menu and loads and saves the buttons
 * in the registry. A button is known only by its place in the list: its command id, its shown
 * number and its registry value names all follow from the index. The editing methods set the
 * modified flag, which neither loading nor saving touches, so resetting it is left to the caller.
 */
#include "app/frame/custom_buttons.hpp"

#include "foundation/files/registry.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

constexpr const char* kCountValue = "NumButtons";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::vector<CUSTOM_MENU_ENTRY> CustomBarMenu(int count, int capacity, int clicked) {
    std::vector<CUSTOM_MENU_ENTRY> menu{{CustomBarCommand::kInfo, "Info"}};
    if (count < capacity) {
        menu.push_back({CustomBarCommand::kAdd, "Add A New Button"});
    }
    const bool onButton = clicked >= 0 && clicked < count;
    const std::string number = std::to_string(clicked + 1);
    if (onButton) {
        menu.push_back({CustomBarCommand::kChange, "Change Button #" + number});
        menu.push_back({CustomBarCommand::kChangeText, "Change Text #" + number});
        menu.push_back({CustomBarCommand::kChangeImage, "Change Image #" + number});
    }
    // A bar with a single button offers neither Remove nor Remove All.
    if (count > 1) {
        if (onButton) {
            menu.push_back({CustomBarCommand::kRemove, "Remove Button #" + number});
        }
        menu.push_back({CustomBarCommand::kRemoveAll, "Remove All"});
    }
    menu.push_back({CustomBarCommand::kClose, "Close the toolbar"});
    return menu;
}

// Both ids belong to the range, so 100 to 109 gives room for 10 buttons. A reversed range gives 0,
// and the list then counts as full from the start.
CustomButtonList::CustomButtonList(std::string name, int firstId, int lastId)
    : key_("Persistance/" + std::move(name)), firstId_(firstId),
      capacity_(std::max(0, lastId - firstId + 1)) {}

int CustomButtonList::IndexOfCommand(int id) const {
    const int index = id - firstId_;
    return Valid(index) ? index : -1;
}

int CustomButtonList::FindAction(std::string_view action) const {
    for (int i = 0; i < Count(); ++i) {
        if (EqualNoCase(buttons_[static_cast<std::size_t>(i)].action, action)) {
            return i;
        }
    }
    return -1;
}

// An index outside the list also gets its number as text, without touching the buttons.
std::string CustomButtonList::ButtonText(int index) const {
    if (Valid(index) && !buttons_[static_cast<std::size_t>(index)].text.empty()) {
        return buttons_[static_cast<std::size_t>(index)].text;
    }
    return std::to_string(index + 1);
}

// Does not set modified, so that Load can use it without marking the list as changed.
bool CustomButtonList::Add(std::string action, std::string text) {
    if (Full()) {
        return false;
    }
    buttons_.push_back({std::move(action), std::move(text)});
    return true;
}

bool CustomButtonList::RefuseTaken(const std::string& action, int self) const {
    const int taken = FindAction(action);
    // A button may be given its own action again, for instance in another case. AddAction passes
    // -1, which matches no button, so that any holder of the action refuses it.
    if (taken < 0 || taken == self) {
        return false;
    }
    ErrorBoxText(FormatString("%s\nis already mapped to button #%d", Quoted(action), taken + 1));
    return true;
}

bool CustomButtonList::AddAction(const std::string& action) {
    // The search for a holder must come before Add, or it would find the button just appended.
    if (action.empty() || RefuseTaken(action, -1) || !Add(action)) {
        return false;
    }
    modified = true;
    InfoBoxText(FormatString("Added button #%d:\n%s", Count(), Quoted(action)));
    return true;
}

bool CustomButtonList::ChangeAction(int index, const std::string& action) {
    if (!Valid(index) || action.empty() || RefuseTaken(action, index)) {
        return false;
    }
    // The whole entry is replaced, so the user's text for the former action goes too and the
    // button shows its number again.
    buttons_[static_cast<std::size_t>(index)] = {action, {}};
    modified = true;
    InfoBoxText(FormatString("Button #%d changed to:\n%s", index + 1, Quoted(action)));
    return true;
}

void CustomButtonList::SetText(int index, const std::string& answer) {
    if (!Valid(index)) {
        return;
    }
    // With index 2 the answer "3" is stored as empty, so the label keeps following the button's
    // place when an earlier one is removed.
    buttons_[static_cast<std::size_t>(index)].text =
        answer == std::to_string(index + 1) ? std::string() : answer;
    modified = true;
}

void CustomButtonList::Remove(int index) {
    if (Valid(index)) {
        // The buttons behind move down one place, and with them their command ids and shown
        // numbers.
        buttons_.erase(buttons_.begin() + index);
        modified = true;
    }
}

void CustomButtonList::Clear() {
    buttons_.clear();
    modified = true;
}

std::string CustomButtonList::InfoText() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        text +=
            FormatString("Button %d: %s\n", i + 1, buttons_[static_cast<std::size_t>(i)].action);
    }
    return text;
}

void CustomButtonList::Load(const std::string& registryRoot) {
    // Cleared before anything is read, so a missing or negative count leaves an empty list and not
    // the former buttons.
    buttons_.clear();
    const std::string key = registryRoot + "/" + key_;
    CRegistry store(HKEY_CURRENT_USER);
    std::int32_t count = -1;
    if (!store.ReadDword(key, kCountValue, count) || count < 0) {
        return;
    }
    const int wanted = std::min(count, capacity_);
    for (int k = 1; k <= wanted; ++k) {
        const std::string name = std::to_string(k);
        std::string action = RegReadString(HKEY_CURRENT_USER, key, name.c_str());
        // A button that does nothing is no button.
        if (!action.empty()) {
            // Skipped entries leave no gap: if value "2" of three is empty, the action stored as
            // "3" becomes the second button, still with the text from "3Text".
            Add(std::move(action), RegReadString(HKEY_CURRENT_USER, key, (name + "Text").c_str()));
        }
    }
}

void CustomButtonList::Save(const std::string& registryRoot) const {
    const std::string key = registryRoot + "/" + key_;
    // The old key goes first, because only texts that are set get written. Otherwise a button
    // whose text was removed would find its old "kText" value again at the next load.
    Delete(key, nullptr, HKEY_CURRENT_USER);
    RegWriteDword(HKEY_CURRENT_USER, key, kCountValue, static_cast<std::uint32_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        const CUSTOM_BUTTON& button = buttons_[static_cast<std::size_t>(i)];
        const std::string name = std::to_string(i + 1);
        RegWriteString(HKEY_CURRENT_USER, key, name, button.action.c_str());
        if (!button.text.empty()) {
            RegWriteString(HKEY_CURRENT_USER, key, name + "Text", button.text.c_str());
        }
    }
}

} // namespace kv
