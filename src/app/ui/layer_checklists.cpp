/*
 * Lets the user pick a set of layers or board layers, either from a list or by typing them as text
 * with the list one button away. Both dialogs work on a set owned by the caller and write to it
 * only in accept(), so cancelling leaves it as it was. Board layers use sets with base -1 where
 * plain layers use 0 or the caller's base, and the base must be set before a set is filled.
 */
#include "app/ui/layer_checklists.hpp"

#include "app/ui/picker_buttons.hpp"
#include "board/board_database.hpp"
#include "board/layer_descriptors.hpp"
#include "board/layer_sets.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/dialog_controls.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Board-layer numbers may be 0.
constexpr std::int32_t kBoardLayerSetBase = -1;

// The style of the checklist the "<" button opens.
constexpr int kChooserDescriptionStyle = 3;

// Next moves on to the next member above the given number, so the search starts one below. With
// {3, 7}, asking for 7 goes from 6 to 7 and is true; asking for 5 goes from 4 to 7 and is false.
bool InLayerSet(const SET_OF_SMALL_INTS& set, int member) {
    int next = member - 1;
    return set.Next(next) && next == member;
}

} // namespace

// A negative mode lists the board layers and kListAllLayers lists layers 1 to 255, both with the
// members of *result selected. Any other mode offers only the members of *result and selects the
// layer equal to mode: {2, 5, 9} with mode 5 shows three lines with 5 selected, and accepting that
// unchanged leaves {5}.
CLayersListDialog::CLayersListDialog(SET_OF_SMALL_INTS* result, int mode, const char* title,
                                     int descriptionStyle, const char* prompt, LayerSetTest test,
                                     QWidget* parent)
    : QDialog(PickerOwner(parent)), result_(result), test_(std::move(test)),
      list_(new QListWidget(this)), boardLayers_(mode < 0) {
    const bool boardLayers = boardLayers_;
    setWindowTitle(title != nullptr ? QString::fromUtf8(title)
                   : boardLayers    ? QStringLiteral("Board Layers")
                                    : QStringLiteral("Layers"));
    list_->setObjectName(QStringLiteral("layers"));
    // Set before the list is filled: in the default single selection, each selected entry would
    // clear the one before it.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(this);
    if (prompt != nullptr) {
        auto* label = new QLabel(QString::fromUtf8(prompt), this);
        label->setObjectName(QStringLiteral("prompt"));
        layout->addWidget(label);
    }
    if (boardLayers) {
        FillBoardLayers();
    } else if (mode == kListAllLayers) {
        for (int layer = 1; layer <= 255; ++layer) {
            AddEntry(FormatLayerListLine(layer, descriptionStyle), layer,
                     InLayerSet(*result, layer));
        }
    } else {
        for (int layer = 0; result->Next(layer);) {
            AddEntry(FormatLayerListLine(layer, descriptionStyle), layer, layer == mode);
        }
    }
    layout->addWidget(list_);
    layout->addWidget(MakeOkCancelButtons(*this));
}

void CLayersListDialog::AddEntry(const std::string& text, int member, bool selected) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), list_);
    // The number travels with the item, so accept() never has to read it back from the text. The
    // item is already in the list here, without which setSelected would have no effect.
    item->setData(Qt::UserRole, member);
    item->setSelected(selected);
}

// The board's name of a board layer is the name of its first layer.
void CLayersListDialog::FillBoardLayers() {
    SET_OF_SMALL_INTS carried;
    carried.base = kBoardLayerSetBase;
    for (int layer = 1; layer <= 255; ++layer) {
        // Collecting the numbers in a set lists each board layer once, in rising order: layers
        // carrying 0, 0 and 2 give two lines, for 0 and 2.
        carried.Set(LayerDesc(layer).cfg.bnum, true);
    }
    for (int number = kBoardLayerSetBase; carried.Next(number);) {
        AddEntry(FormatString("%d) %s", number, GetLayerName(FirstLayerOfBoardLayer(number))),
                 number, InLayerSet(*result_, number));
    }
}

void CLayersListDialog::accept() {
    SET_OF_SMALL_INTS chosen;
    chosen.base = boardLayers_ ? kBoardLayerSetBase : result_->base;
    SelectedItemData(chosen, *list_);
    // A refused choice keeps the dialog open and *result unchanged; without a test every choice
    // passes.
    if (test_ && !test_(chosen)) {
        return;
    }
    *result_ = chosen;
    QDialog::accept();
}

// A null boardLayers leaves out the check box, and the dialog then deals in plain layers only. An
// empty set starts with a blank field.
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
    layout->addWidget(MakeOkCancelButtons(*this));
}

bool CLayersChooseDialog::BoardLayersChecked() const {
    return check_ != nullptr && check_->isChecked();
}

// Works on a local set parsed from the typed text, so the list opens with those layers selected.
// OK replaces the whole text, Cancel keeps it, and the caller's set is not touched in either case.
void CLayersChooseDialog::ChooseFromList() {
    const bool boardLayers = BoardLayersChecked();
    SET_OF_SMALL_INTS chosen;
    // The base follows the check box as it is now, so that board layer 0 can be a member when the
    // box is on.
    chosen.base = boardLayers ? kBoardLayerSetBase : 0;
    ParseLayerList(chosen, edit_->text().toStdString().c_str());
    CLayersListDialog list(&chosen, boardLayers ? kListBoardLayers : kListAllLayers, nullptr,
                           kChooserDescriptionStyle, nullptr, {}, this);
    if (list.exec() == QDialog::Accepted) {
        edit_->setText(QString::fromStdString(chosen.ToText()));
    }
}

void CLayersChooseDialog::accept() {
    const bool boardLayers = BoardLayersChecked();
    result_->base = boardLayers ? kBoardLayerSetBase : 0;
    ParseLayerList(*result_, edit_->text().toStdString().c_str());
    // The flag goes back together with the set, because the caller needs it to tell whether the
    // numbers mean layers or board layers.
    if (boardLayers_ != nullptr) {
        *boardLayers_ = boardLayers;
    }
    QDialog::accept();
}

} // namespace kv
