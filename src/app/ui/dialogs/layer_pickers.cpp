/*
 * Two layer pickers that fill combos from a caller's candidate set and give a result only once
 * accept() goes through. The one-layer form uses the caller's int both as the starting layer and
 * as the place for the result. The two-layer form keeps its result in public members, to be read
 * after the dialog closes with OK.
 */
#include "app/ui/dialogs/layer_pickers.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

// The layer pointer is read here and written again in accept(), so it must not be null and its int
// must outlive the dialog.
CPickLayerDlg::CPickLayerDlg(const std::string& title, const std::string& prompt,
                             const SET_OF_SMALL_INTS& candidates, int* layer, QWidget* parent)
    : QDialog(PickerOwner(parent)), layer_(layer), combo_(new CLayersCombo(this)) {
    setWindowTitle(QString::fromStdString(title));
    auto* label =
        new QLabel(QString::fromStdString(prompt.empty() ? "\n\nPick layer below" : prompt), this);
    label->setObjectName(QStringLiteral("prompt"));
    combo_->setObjectName(QStringLiteral("layer"));
    combo_->SetSelectedLayer(*layer);
    combo_->AddLayers(candidates);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(combo_);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CPickLayerDlg::accept() {
    *layer_ = combo_->SelectedLayer();
    QDialog::accept();
}

CPickTwoLayersDlg::CPickTwoLayersDlg(const std::string& title, const std::string& firstLabel,
                                     const std::string& secondLabel,
                                     const SET_OF_SMALL_INTS& candidates, int startLayer,
                                     QWidget* parent)
    : QDialog(PickerOwner(parent)), first_(new CLayersCombo(this)),
      second_(new CLayersCombo(this)) {
    setWindowTitle(QString::fromStdString(title));
    first_->setObjectName(QStringLiteral("first"));
    second_->setObjectName(QStringLiteral("second"));
    first_->SetSelectedLayer(startLayer);
    first_->AddLayers(candidates);
    second_->AddLayers(candidates);
    // The modulo wraps past the end: with 4 entries and the first combo on index 3, the second
    // starts on 0. With a single entry both start on 0, and accept() then refuses OK.
    second_->setCurrentIndex((first_->currentIndex() + 1) % second_->count());
    auto* layout = new QFormLayout(this);
    layout->addRow(QString::fromStdString(firstLabel), first_);
    layout->addRow(QString::fromStdString(secondLabel), second_);
    layout->addRow(MakeDialogOkCancel(*this));
}

void CPickTwoLayersDlg::accept() {
    const int first = first_->SelectedLayer();
    const int second = second_->SelectedLayer();
    // Compared before anything is stored, so a refused OK leaves both members as they were.
    if (first == second) {
        return;
    }
    firstLayer = first;
    secondLayer = second;
    QDialog::accept();
}

} // namespace kv
