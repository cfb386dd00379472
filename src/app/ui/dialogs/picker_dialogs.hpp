#pragma once

#include "app/ui/controls/selection_list_box.hpp"

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;

namespace kv {

// The items of a ", "-separated text, each trimmed.
std::vector<std::string> SplitListItems(std::string_view text);

// One item of a combo box (combo "combo"; "&Help" shows the help text and is
// disabled without one). A double click in the list is OK; Cancel leaves the
// caller's value as it was.
class CComboBoxDlg : public QDialog {
public:
    // Index form: starts at *index; OK stores the selected index (unchanged
    // when none is selected).
    CComboBoxDlg(const std::string& title, const std::vector<std::string>& items, int* index,
                 const std::string& help, QWidget* parent = nullptr);
    // Text form: starts at the first item that begins with *text (case
    // ignored); the user may type; OK stores the trimmed text.
    CComboBoxDlg(const std::string& title, const std::vector<std::string>& items, std::string* text,
                 const std::string& help, QWidget* parent = nullptr);

    void accept() override;

private:
    CComboBoxDlg(const std::string& title, const std::vector<std::string>& items,
                 const std::string& help, bool editable, QWidget* parent);

    QComboBox* combo_;
    int* index_ = nullptr;
    std::string* text_ = nullptr;
};

// The chosen item of the list, or what the user typed; "" when cancelled.
// The first item starts selected. Each item shows whole, whatever it holds.
std::string ChooseFromList(const std::string& title, const std::vector<std::string>& items,
                           QWidget* parent = nullptr);

// One item of a list box (list "list"); a double click is OK.
class CListBoxDlg : public QDialog {
public:
    // Fill form: the function fills the list, which sorts its items; OK keeps
    // the selected item's text (SelectedText).
    CListBoxDlg(const std::string& title, const std::function<void(CListBoxWSel&)>& fill,
                QWidget* parent = nullptr);
    // Text form: the items in the given order, starting at *index; OK stores
    // the selected index (unchanged when none is selected).
    CListBoxDlg(const std::string& title, const std::vector<std::string>& items, int* index,
                QWidget* parent = nullptr);

    const std::string& SelectedText() const { return selectedText_; }
    void accept() override;

private:
    CListBoxDlg(const std::string& title, QWidget* parent);

    CListBoxWSel* list_;
    int* index_ = nullptr;
    std::string selectedText_;
};

// True when the user pressed OK.
bool ChooseFromListBox(const std::string& title, const std::vector<std::string>& items, int* index,
                       QWidget* parent = nullptr);

// The answers of AskYesNoDontAskAgain.
enum DontAskAgainAnswer : int {
    kDontAskNo = 0,
    kDontAskYes = 1,
    kDontAskNoAndStop = 2,
    kDontAskYesAndStop = 3,
};

// A question with "&Yes", "&No" and "Don't &ask again" (check box
// "dontAskAgain"), captioned with the application's name.
class CDontAskAgainDlg : public QDialog {
public:
    explicit CDontAskAgainDlg(const std::string& message, QWidget* parent = nullptr);

    bool DontAskAgain() const;

private:
    QCheckBox* dontAskAgain_;
};

// With messages switched off the text goes to the status bar and the answer
// is Yes without a dialog.
int AskYesNoDontAskAgain(const std::string& message, QWidget* parent = nullptr);

} // namespace kv
