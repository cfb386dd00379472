/*
 * Lets the user choose sets of layers from a checklist, as typed text, or as the target for
 * insertion. The checklist works on a number set, while the two text dialogs keep their choice in
 * an edit field; their "<" button parses that text into a temporary set, runs the checklist on it
 * and writes the result back as text. Callers' sets and the insertion service change only on OK.
 * Board-layer sets use a lower base than layer sets, and the base is assigned before a set is
 * parsed or filled.
 */
#include "app/ui/controls/layer_checklists.hpp"

#include "app/ui/controls/layer_picker_services.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/dialog_controls.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Board-layer numbers may be 0.
constexpr std::int32_t kBoardLayerSetBase = -1;

// The style of the checklist the "<" button opens.
constexpr int kChooserDescriptionStyle = 3;

} // namespace

void ChooseLayersIntoEdit(QLineEdit& edit, bool boardLayers, QWidget* parent) {
    // The temporary set serves as both preselection and result of the checklist, so the edit
    // changes only after OK.
    SET_OF_SMALL_INTS chosen;
    chosen.base = boardLayers ? kBoardLayerSetBase : 0;
    ParseLayerList(chosen, edit.text().toStdString().c_str());
    CLayersListDialog list(&chosen, boardLayers ? kListBoardLayers : kListAllLayers, nullptr,
                           kChooserDescriptionStyle, nullptr, {}, parent);
    if (list.exec() == QDialog::Accepted) {
        edit.setText(QString::fromStdString(chosen.ToText()));
    }
}

// The result set must be non-null and outlive the dialog: it supplies the preselection here and is
// overwritten in accept. Title and prompt may be null, giving a default title and no label.
CLayersListDialog::CLayersListDialog(SET_OF_SMALL_INTS* result, int mode, const char* title,
                                     int descriptionStyle, const char* prompt, LayerSetTest test,
                                     QWidget* parent)
    : QDialog(PickerOwner(parent)), result_(result), test_(std::move(test)),
      list_(new QListWidget(this)), boardLayers_(mode < 0) {
    setWindowTitle(title != nullptr ? QString::fromUtf8(title)
                   : boardLayers_   ? QStringLiteral("Board Layers")
                                    : QStringLiteral("Layers"));
    list_->setObjectName(QStringLiteral("layers"));
    // Set before the entries are added, since in single selection mode selecting one item would
    // deselect the one before.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(this);
    if (prompt != nullptr) {
        auto* label = new QLabel(QString::fromUtf8(prompt), this);
        label->setObjectName(QStringLiteral("prompt"));
        layout->addWidget(label);
    }
    if (boardLayers_) {
        FillBoardLayers();
    } else if (mode == kListAllLayers) {
        for (int layer = 1; layer <= 255; ++layer) {
            AddEntry(FormatLayerListLine(layer, descriptionStyle), layer,
                     IsLayerSetMember(*result, layer));
        }
    } else {
        // Next moves layer on to the following member until none is left. With mode 5 and members
        // 2, 5 and 9, three entries appear and only 5 is selected.
        for (int layer = 0; result->Next(layer);) {
            AddEntry(FormatLayerListLine(layer, descriptionStyle), layer, layer == mode);
        }
    }
    layout->addWidget(list_);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CLayersListDialog::AddEntry(const std::string& text, int member, bool selected) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), list_);
    // The number is stored beside the text, so accept can collect the selected members without
    // parsing the entry lines.
    item->setData(Qt::UserRole, member);
    item->setSelected(selected);
}

// The board's name of a board layer is the name of its first layer.
void CLayersListDialog::FillBoardLayers() {
    // Collecting the numbers in a set merges layers that share one: if layers 1 and 2 both carry
    // number 3, the list gets a single entry for 3.
    SET_OF_SMALL_INTS carried;
    carried.base = kBoardLayerSetBase;
    for (int layer = 1; layer <= 255; ++layer) {
        carried.Set(LayerDesc(layer).cfg.bnum, true);
    }
    // The walk starts at the set's base of -1, so that board layer 0 is visited too.
    for (int number = kBoardLayerSetBase; carried.Next(number);) {
        AddEntry(FormatString("%d) %s", number, GetLayerName(FirstLayerOfBoardLayer(number))),
                 number, IsLayerSetMember(*result_, number));
    }
}

void CLayersListDialog::accept() {
    // The choice is gathered in a separate set so that a refusal by the test leaves the caller's
    // set unchanged. Returning without QDialog::accept keeps the dialog open for another try.
    SET_OF_SMALL_INTS chosen;
    chosen.base = boardLayers_ ? kBoardLayerSetBase : result_->base;
    SelectedItemData(chosen, *list_);
    if (test_ && !test_(chosen)) {
        return;
    }
    *result_ = chosen;
    QDialog::accept();
}

// The flag pointer may be null; then no check box is made, check_ stays null and the text is taken
// as plain layers.
CLayersChooseDialog::CLayersChooseDialog(const std::string& title, SET_OF_SMALL_INTS* result,
                                         bool* boardLayers, QWidget* parent)
    : QDialog(PickerOwner(parent)), result_(result), boardLayers_(boardLayers),
      edit_(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(title));
    edit_->setObjectName(QStringLiteral("layers"));
    if (result->HasAny()) {
        edit_->setText(QString::fromStdString(result->ToText()));
    }
    auto* choose = new QPushButton(QStringLiteral("<"), this);
    choose->setObjectName(QStringLiteral("choose"));
    connect(choose, &QPushButton::clicked, this, &CLayersChooseDialog::ChooseFromList);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("&Layer(s):"), this));
    row->addWidget(edit_);
    row->addWidget(choose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    if (boardLayers != nullptr) {
        check_ = new QCheckBox(QStringLiteral("&Board Layer"), this);
        check_->setObjectName(QStringLiteral("boardLayer"));
        check_->setChecked(*boardLayers);
        layout->addWidget(check_);
    }
    layout->addWidget(MakeDialogOkCancel(*this));
}

bool CLayersChooseDialog::BoardLayersChecked() const {
    return check_ != nullptr && check_->isChecked();
}

void CLayersChooseDialog::ChooseFromList() {
    ChooseLayersIntoEdit(*edit_, BoardLayersChecked(), this);
}

void CLayersChooseDialog::accept() {
    // The check box decides the base, which has to be in place before the text is parsed into the
    // set. The flag is written only when the caller passed one.
    const bool boardLayers = BoardLayersChecked();
    result_->base = boardLayers ? kBoardLayerSetBase : 0;
    ParseLayerList(*result_, edit_->text().toStdString().c_str());
    if (boardLayers_ != nullptr) {
        *boardLayers_ = boardLayers;
    }
    QDialog::accept();
}

CLayersForInsertDialog::CLayersForInsertDialog(QWidget* parent)
    : QDialog(PickerOwner(parent)),
      specified_(new QRadioButton(QStringLiteral("Specified &Layer(s):"), this)),
      edit_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Insert Into Layers..."));
    auto* active = new QRadioButton(QStringLiteral("&Active Layer(s)"), this);
    active->setObjectName(QStringLiteral("active"));
    specified_->setObjectName(QStringLiteral("specified"));
    edit_->setObjectName(QStringLiteral("layers"));
    LayerPickerServices& services = LayerPickerService();
    if (const SET_OF_SMALL_INTS* layers = services.SpecifiedInsertLayers()) {
        // Works on a copy, so filtering out layers that are not shown does not alter the service's
        // own set.
        SET_OF_SMALL_INTS shown = *layers;
        shown.Filter(IsLayerShown);
        edit_->setText(QString::fromStdString(shown.ToText()));
        specified_->setChecked(true);
    } else {
        // Without specified layers the field still offers the insertion range as a starting text,
        // though the active choice is the one checked.
        SET_OF_SMALL_INTS range;
        InitLayerSetFromRange(range, services.InsertLayerRange(), 0);
        edit_->setText(QString::fromStdString(range.ToText()));
        active->setChecked(true);
    }
    auto* choose = new QPushButton(QStringLiteral("<"), this);
    choose->setObjectName(QStringLiteral("choose"));
    connect(choose, &QPushButton::clicked, this,
            [this] { ChooseLayersIntoEdit(*edit_, false, this); });
    auto* row = new QHBoxLayout;
    row->addWidget(specified_);
    row->addWidget(edit_);
    row->addWidget(choose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(active);
    layout->addWidget(new QLabel(
        QStringLiteral("(as specified by the current layer and the layers \"Only\" checkbox)"),
        this));
    layout->addLayout(row);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CLayersForInsertDialog::accept() {
    LayerPickerServices& services = LayerPickerService();
    // The text is held in a local string because the pointer handed to the service must stay valid
    // during the call.
    const std::string text = edit_->text().toStdString();
    // A null list stands for the active layers; whatever the edit contains is then ignored. The
    // bar is refreshed afterwards so that it follows the new setting.
    services.SetLayersForInsert(specified_->isChecked() ? text.c_str() : nullptr);
    services.RefreshLayersBar();
    QDialog::accept();
}

} // namespace kv
