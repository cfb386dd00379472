#pragma once

#include "layers/properties/selection_property_edit.hpp"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv {

// A property chooser ("list" of lines in the given order, the first one
// current; a double click is OK). With Delete Unused (33354, in its menu
// bar) the names and text values nothing uses go, the count shows in the
// status bar and the list is filled again when some went.
class CPropNameDlg : public QDialog {
public:
    CPropNameDlg(const std::string& title, std::function<std::vector<std::string>()> lines,
                 bool deleteUnused, QWidget* parent = nullptr);

    // The line chosen by OK; empty before.
    const std::string& ChosenLine() const { return chosen_; }
    void accept() override;

private:
    void Fill();
    void DeleteUnused();

    std::function<std::vector<std::string>()> lines_;
    QListWidget* list_;
    std::string chosen_;
};

// "Custom Property": one name and one value, each with a "<" chooser
// ("chooseName", "chooseValue"). OK checks them (a reserved name or a value
// that does not fit the property's type keeps the dialog open on that field)
// and gives the property text; an empty name gives an empty text.
class CCustPropDlg : public QDialog {
public:
    // Mode bits: the name is fixed, only the value is edited; the name
    // chooser offers Delete Unused; the value chooser offers "?".
    static constexpr int kNameFixed = 1;
    static constexpr int kDeleteUnused = 2;
    static constexpr int kPatternValue = 4;

    CCustPropDlg(const std::string& text, int mode, QWidget* parent = nullptr);

    const std::string& PropertyText() const { return text_; }
    void accept() override;

private:
    void ChooseName();
    void ChooseValue();

    int mode_;
    QLineEdit* name_ = nullptr;
    QLineEdit* value_ = nullptr;
    std::string text_;
};

// "Selection Custom Properties": the properties common to every selected
// element, and those of some, with Add, Edit, Remove and Remove All; OK
// applies the changes to the selection.
class CSelCustomPropDlg : public QDialog {
public:
    explicit CSelCustomPropDlg(QWidget* parent = nullptr);

    void accept() override;

private:
    void Fill();
    void UpdateButtons();
    void Add();
    void Edit();
    void Remove();

    SELECTION_PROPERTY_EDIT edit_;
    // The common list's records in the order of its rows.
    std::vector<const EL_PROP*> rows_;
    QListWidget* common_ = nullptr;
    QListWidget* some_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};

// Command 33367: the dialog over the current selection.
void RunSelectionCustomPropertiesDialog(QWidget* parent);

} // namespace kv
