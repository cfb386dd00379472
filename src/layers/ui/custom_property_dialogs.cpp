/*
 * Offers the dialogs for custom properties: a list chooser, an editor for one name and value, and
 * an editor for the properties of the whole selection. The property editor opens the chooser for
 * either of its fields, and the selection dialog opens the property editor to add or change an
 * entry. Texts travel between them in the form "name=value". Changes to the selection gather in
 * one edit object and are committed when that dialog is accepted, whereas deleting unused names in
 * the chooser acts at once.
 */
#include "layers/ui/custom_property_dialogs.hpp"

#include "app/frame/custom_property_cleanup.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "layers/properties/property_choosers.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kv {

namespace {

// The name chooser's menu command.
constexpr int kCmdDeleteUnusedProperties = 33354;

// Created without a parent: the button gets its owner when the layout holding it is installed on
// the dialog. Auto-default is off so that Enter stays with the default button.
QPushButton* NamedButton(const char* text, const char* name) {
    auto* button = new QPushButton(QObject::tr(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QListWidget* NamedList(const char* name, QAbstractItemView::SelectionMode mode) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(mode);
    return list;
}

} // namespace

// The lines come as a function rather than a finished list, so that Fill can ask for them again
// after names have been deleted.
CPropNameDlg::CPropNameDlg(const std::string& title,
                           std::function<std::vector<std::string>()> lines, bool deleteUnused,
                           QWidget* parent)
    : QDialog(parent), lines_(std::move(lines)),
      list_(NamedList("list", QAbstractItemView::SingleSelection)) {
    setWindowTitle(QString::fromStdString(title));
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    if (deleteUnused) {
        auto* menu = new QMenuBar(this);
        QAction* remove = menu->addAction(tr("Delete Unused"));
        remove->setData(kCmdDeleteUnusedProperties);
        connect(remove, &QAction::triggered, this, &CPropNameDlg::DeleteUnused);
        layout->setMenuBar(menu);
    }
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    Fill();
}

// Preselects the first line, so OK without a click chooses it. With no lines at all there is no
// current item, and accept leaves the chosen text as it was.
void CPropNameDlg::Fill() {
    list_->clear();
    for (const std::string& line : lines_()) {
        list_->addItem(QString::fromStdString(line));
    }
    list_->setCurrentRow(0);
}

// Works on the current job straight away, so Cancel does not bring the names back. The list is
// rebuilt only if something was deleted, which otherwise keeps the user's current line.
void CPropNameDlg::DeleteUnused() {
    const int deleted = RemoveUnusedCustomProperties(CurrentJob());
    ShowCountMessage(deleted, "name", "deleted", false);
    if (deleted > 0) {
        Fill();
    }
}

void CPropNameDlg::accept() {
    if (const QListWidgetItem* item = list_->currentItem()) {
        chosen_ = item->text().toStdString();
    }
    QDialog::accept();
}

// Splits the text into its two fields: "width=5" gives "width" and "5", while "width" without an
// equals sign leaves the value empty.
CCustPropDlg::CCustPropDlg(const std::string& text, int mode, QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setWindowTitle(tr("Custom Property"));
    name_ = new QLineEdit(QString::fromStdString(KeyOfKeyValue(text)));
    name_->setObjectName(QStringLiteral("name"));
    value_ = new QLineEdit(text.find('=') == std::string::npos
                               ? QString()
                               : QString::fromStdString(ValueOfKeyValue(text)));
    value_->setObjectName(QStringLiteral("value"));
    QPushButton* chooseName = NamedButton("<", "chooseName");
    QPushButton* chooseValue = NamedButton("<", "chooseValue");
    connect(chooseName, &QPushButton::clicked, this, &CCustPropDlg::ChooseName);
    connect(chooseValue, &QPushButton::clicked, this, &CCustPropDlg::ChooseValue);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Name:")), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(chooseName, 0, 2);
    auto* valueLabel = new QLabel(tr("&Value:"));
    valueLabel->setBuddy(value_);
    grid->addWidget(valueLabel, 1, 0);
    grid->addWidget(value_, 1, 1);
    grid->addWidget(chooseValue, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // With a fixed name both ways of changing it are closed, the field and its chooser, and typing
    // starts in the value field.
    if ((mode & kNameFixed) != 0) {
        name_->setEnabled(false);
        chooseName->setEnabled(false);
        value_->setFocus();
    }
}

void CCustPropDlg::ChooseName() {
    // The names are read from the board at each call, so the chooser's refill after a deletion
    // shows what is left.
    CPropNameDlg chooser(
        "Property Name", [] { return PropertyNameChoices(Board().properties); },
        (mode_ & kDeleteUnused) != 0, this);
    // Acceptance alone is not enough: the line must also pass IsChosenLine before it replaces the
    // field's text.
    if (chooser.exec() == QDialog::Accepted && IsChosenLine(chooser.ChosenLine())) {
        name_->setText(QString::fromStdString(chooser.ChosenLine()));
    }
}

void CCustPropDlg::ChooseValue() {
    // The offered values depend on the name typed so far. The chooser's function refers to this
    // local object, which therefore has to be declared before the chooser and outlive it.
    const PROPERTY_VALUE_CHOICES choices =
        PropertyValueChoices(name_->text().trimmed().toStdString(), (mode_ & kPatternValue) != 0);
    CPropNameDlg chooser(
        choices.title, [&choices] { return choices.lines; }, false, this);
    if (chooser.exec() == QDialog::Accepted && IsChosenLine(chooser.ChosenLine())) {
        value_->setText(QString::fromStdString(chooser.ChosenLine()));
    }
}

// A message from the check keeps the dialog open and is shown at the field it concerns. The result
// text is set only after the check has passed, so callers should read it only after acceptance.
void CCustPropDlg::accept() {
    const PROPERTY_EDITOR_RESULT result = CheckPropertyEditor(
        name_->text().trimmed().toStdString(), value_->text().trimmed().toStdString());
    if (!result.message.empty()) {
        RefuseField(result.onName ? *name_ : *value_, result.message);
        return;
    }
    text_ = result.text;
    QDialog::accept();
}

CSelCustomPropDlg::CSelCustomPropDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Selection Custom Properties"));
    common_ = NamedList("common", QAbstractItemView::ExtendedSelection);
    some_ = NamedList("some", QAbstractItemView::NoSelection);
    editButton_ = NamedButton("&Edit", "edit");
    removeButton_ = NamedButton("&Remove", "remove");
    QPushButton* add = NamedButton("&Add", "add");
    QPushButton* removeAll = NamedButton("Remove A&LL", "removeAll");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(common_, &QListWidget::itemSelectionChanged, this, &CSelCustomPropDlg::UpdateButtons);
    connect(add, &QPushButton::clicked, this, &CSelCustomPropDlg::Add);
    connect(editButton_, &QPushButton::clicked, this, &CSelCustomPropDlg::Edit);
    connect(removeButton_, &QPushButton::clicked, this, &CSelCustomPropDlg::Remove);
    // Removing everything also commits and closes the dialog, since the accept called here is this
    // class's own. No separate OK is needed.
    connect(removeAll, &QPushButton::clicked, this, [this] {
        edit_.RemoveAll();
        accept();
    });
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Properties &Common to All Selected :")), 0, 0);
    grid->addWidget(common_, 1, 0, 4, 1);
    grid->addWidget(editButton_, 1, 1);
    grid->addWidget(removeButton_, 2, 1);
    grid->addWidget(add, 3, 1);
    grid->addWidget(new QLabel(tr("Properties of &Some Selected:")), 5, 0);
    grid->addWidget(some_, 6, 0, 2, 1);
    grid->addWidget(removeAll, 6, 1);
    grid->addWidget(buttons, 8, 0, 1, 2);
    Fill();
}

// Keeps rows_ and the common list in the same order, so that row n of the widget stands for
// rows_[n]. Hence the pointers are sorted by their text before the widget is filled, and the
// widget must not sort itself. The other list allows no selection and is never mapped back to
// entries, so there the widget may sort.
void CSelCustomPropDlg::Fill() {
    rows_ = edit_.Lists().common;
    std::sort(rows_.begin(), rows_.end(), [](const EL_PROP* a, const EL_PROP* b) {
        return a->ToText(false) < b->ToText(false);
    });
    common_->clear();
    for (const EL_PROP* prop : rows_) {
        common_->addItem(QString::fromStdString(prop->ToText(false)));
    }
    some_->clear();
    for (const EL_PROP* prop : edit_.Lists().some) {
        some_->addItem(QString::fromStdString(prop->ToText(false)));
    }
    some_->sortItems();
    UpdateButtons();
}

// Several entries can be removed together, but only a single one can be edited. Fill calls this
// too, because a refilled list has no selection left.
void CSelCustomPropDlg::UpdateButtons() {
    const qsizetype selected = common_->selectedItems().size();
    removeButton_->setEnabled(selected > 0);
    editButton_->setEnabled(selected == 1);
}

// Mode 0 leaves the name free to edit and offers no deletion of unused names in the chooser.
void CSelCustomPropDlg::Add() {
    CCustPropDlg editor(std::string(), 0, this);
    if (editor.exec() == QDialog::Accepted) {
        edit_.ApplyPropertyText(editor.PropertyText());
        Fill();
    }
}

void CSelCustomPropDlg::Edit() {
    const QList<QListWidgetItem*> selected = common_->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // The entry serves only to form the starting text and is not used again once the edit is
    // applied. The name is fixed in the editor, so the applied text carries the same name with
    // another value.
    const EL_PROP* entry = rows_[static_cast<std::size_t>(common_->row(selected.front()))];
    CCustPropDlg editor(entry->ToText(false), CCustPropDlg::kNameFixed, this);
    if (editor.exec() == QDialog::Accepted) {
        edit_.ApplyPropertyText(editor.PropertyText());
        Fill();
    }
}

// All entries are looked up before the first one is dropped, while the widget rows and rows_ still
// match. A single refill at the end then brings both back in step with the edit.
void CSelCustomPropDlg::Remove() {
    std::vector<const EL_PROP*> dropped;
    for (QListWidgetItem* item : common_->selectedItems()) {
        dropped.push_back(rows_[static_cast<std::size_t>(common_->row(item))]);
    }
    for (const EL_PROP* entry : dropped) {
        edit_.Drop(entry);
    }
    Fill();
}

// The gathered additions, changes and removals take effect here, on OK or Remove ALL. Cancel goes
// through reject and commits nothing.
void CSelCustomPropDlg::accept() {
    edit_.Commit();
    QDialog::accept();
}

void RunSelectionCustomPropertiesDialog(QWidget* parent) {
    CSelCustomPropDlg dialog(parent);
    dialog.exec();
}

} // namespace kv
