#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/text/format.hpp"

#include <initializer_list>
#include <string>
#include <utility>

class QComboBox;
class QListWidget;
class QWidget;

namespace kv {

// Controls of a dialog are named by their object names.

void EnableDlgItems(QWidget& dialog, bool enable, std::initializer_list<const char*> names);
void EnableChildWindows(QWidget& window, bool enable);
void DestroyDlgItems(QWidget& dialog, std::initializer_list<const char*> names);
// Pairs of button name and icon (a Qt resource path).
void SetButtonIcons(QWidget& dialog,
                    std::initializer_list<std::pair<const char*, const char*>> icons);

// Sets the control's text from one of our own templates; a control's current
// text is never used as a format, since the user may have typed it.
void SetDlgItemTextV(QWidget& dialog, const char* name, const char* format, FormatArgs args);
template <typename... A>
void FormatDlgItemText(QWidget& dialog, const char* name, const char* format, const A&... args) {
    SetDlgItemTextV(dialog, name, format, PackFormatArgs(args...));
}

// The control's text read as a decimal integer (0 when it has none).
int GetDlgItemNumber(const QWidget& dialog, const char* name);
void FocusIfVisible(QWidget* window);

// Characters of the font's average width that fit the window's width.
int CharsFittingWindow(const QWidget& window);
// A path shortened in the middle to what fits the window.
std::string AbbreviatedForWindow(const std::string& text, const QWidget& window);
void SetWindowTextAbbreviated(QWidget& window, const std::string& text);

void ListBoxSelectAll(QListWidget& list);
// The set's 256 member bits (its base kept) from the item data (Qt::UserRole,
// 0..255) of the selected items.
void SelectedItemData(SET_OF_SMALL_INTS& set, const QListWidget& list);
void FillComboIfEmpty(QComboBox& combo, std::initializer_list<const char*> texts);
// The first entry that begins with the combo box's trimmed text, else -1.
int ComboFindTypedText(const QComboBox& combo);
// Selects the entry unless the list is open; true when it was open.
bool SelectComboItem(QComboBox& combo, int index);

} // namespace kv
