/*
 * Helpers for a dialog's controls, which are looked up by object name among all descendants of the
 * dialog. A name that finds nothing is skipped, or reads as 0 for a number, so callers need not
 * test for it first. Text goes through ControlText and SetControlText, which settle what counts as
 * the text of each kind of control. The rest handles abbreviated text, list selections and combo
 * boxes.
 */
#include "foundation/ui/dialog_controls.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/ui/dialog_item_text.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QListWidget>

namespace kv {

namespace {

QWidget* Child(const QWidget& dialog, const char* name) {
    return dialog.findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

void EnableDlgItems(QWidget& dialog, bool enable, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (QWidget* control = Child(dialog, name)) {
            control->setEnabled(enable);
        }
    }
}

void EnableChildWindows(QWidget& window, bool enable) {
    // Direct children are enough, because Qt disables a widget's descendants along with it.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(enable);
    }
}

void DestroyDlgItems(QWidget& dialog, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // Deleting null does nothing, and a deleted widget removes itself from its parent.
        // Pointers held elsewhere to the control dangle afterwards.
        delete Child(dialog, name);
    }
}

void SetButtonIcons(QWidget& dialog,
                    std::initializer_list<std::pair<const char*, const char*>> icons) {
    for (const auto& [name, icon] : icons) {
        if (auto* button = qobject_cast<QAbstractButton*>(Child(dialog, name))) {
            button->setIcon(QIcon(QString::fromUtf8(icon)));
        }
    }
}

void SetDlgItemTextV(QWidget& dialog, const char* name, const char* format, FormatArgs args) {
    if (QWidget* control = Child(dialog, name)) {
        SetControlText(*control, QString::fromStdString(FormatStringV(format, args)));
    }
}

int GetDlgItemNumber(const QWidget& dialog, const char* name) {
    const QWidget* control = Child(dialog, name);
    return control != nullptr ? LeadingInt(ControlText(*control).value_or(QString()).toStdString())
                              : 0;
}

void FocusIfVisible(QWidget* window) {
    if (window != nullptr && window->isVisible()) {
        window->setFocus(Qt::OtherFocusReason);
    }
}

int CharsFittingWindow(const QWidget& window) {
    const int average = QFontMetrics(window.font()).averageCharWidth();
    // A contents width of 200 with an average character of 7 pixels gives 28. Wide letters can
    // still overrun, since this is an average.
    return average > 0 ? window.contentsRect().width() / average : 0;
}

std::string AbbreviatedForWindow(const std::string& text, const QWidget& window) {
    const int fitting = CharsFittingWindow(window);
    // With no room for even one character the text comes back whole.
    return fitting > 0 ? AbbreviatePath(text, static_cast<std::size_t>(fitting)) : text;
}

void SetWindowTextAbbreviated(QWidget& window, const std::string& text) {
    const QString shown = QString::fromStdString(AbbreviatedForWindow(text, window));
    // Widgets without a control text, such as a plain window, get the text as their title.
    if (!SetControlText(window, shown)) {
        window.setWindowTitle(shown);
    }
}

void ListBoxSelectAll(QListWidget& list) {
    list.selectAll();
}

void SelectedItemData(SET_OF_SMALL_INTS& set, const QListWidget& list) {
    // Clearing first makes the set mirror the current selection instead of adding to the earlier
    // one.
    std::fill(std::begin(set.bits), std::end(set.bits), 0U);
    for (const QListWidgetItem* item : list.selectedItems()) {
        const int member = item->data(Qt::UserRole).toInt();
        // Values outside the set's range are dropped. An item without data reads as 0 and so
        // selects member 0.
        if (member >= 0 && member <= 255) {
            set.Set(member, true);
        }
    }
}

void FillComboIfEmpty(QComboBox& combo, std::initializer_list<const char*> texts) {
    if (combo.count() != 0) {
        return;
    }
    for (const char* text : texts) {
        combo.addItem(QString::fromUtf8(text));
    }
}

int ComboFindTypedText(const QComboBox& combo) {
    // Case is ignored, because the match flags do not ask for case sensitivity.
    return combo.findText(combo.currentText().trimmed(), Qt::MatchStartsWith);
}

bool SelectComboItem(QComboBox& combo, int index) {
    // True means that the selection was left alone, not that it succeeded.
    if (combo.view()->isVisible()) {
        return true;
    }
    combo.setCurrentIndex(index);
    return false;
}

} // namespace kv
