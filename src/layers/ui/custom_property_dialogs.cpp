#include "layers/ui/custom_property_dialogs.hpp"

#include "foundation/text/key_value_fields.hpp"
#include "foundation/ui/field_refusal.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kv {

namespace {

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

CCustPropDlg::CCustPropDlg(const std::string& text, int mode, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Custom Property"));
    name_ = new QLineEdit(QString::fromStdString(KeyOfKeyValue(text)));
    name_->setObjectName(QStringLiteral("name"));
    value_ = new QLineEdit(text.find('=') == std::string::npos
                               ? QString()
                               : QString::fromStdString(ValueOfKeyValue(text)));
    value_->setObjectName(QStringLiteral("value"));
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), name_);
    form->addRow(tr("&Value:"), value_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if ((mode & kNameFixed) != 0) {
        name_->setEnabled(false);
        value_->setFocus();
    }
}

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

void CSelCustomPropDlg::UpdateButtons() {
    const qsizetype selected = common_->selectedItems().size();
    removeButton_->setEnabled(selected > 0);
    editButton_->setEnabled(selected == 1);
}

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
    const EL_PROP* entry = rows_[static_cast<std::size_t>(common_->row(selected.front()))];
    CCustPropDlg editor(entry->ToText(false), CCustPropDlg::kNameFixed, this);
    if (editor.exec() == QDialog::Accepted) {
        edit_.ApplyPropertyText(editor.PropertyText());
        Fill();
    }
}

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

void CSelCustomPropDlg::accept() {
    edit_.Commit();
    QDialog::accept();
}

void RunSelectionCustomPropertiesDialog(QWidget* parent) {
    CSelCustomPropDlg dialog(parent);
    dialog.exec();
}

} // namespace kv
