/*
 * Asks for the layer at which an imported job's layers start. The constructor fills a layer box
 * and selects the given layer; on OK the exchange copies the selection back, where the caller
 * reads it.
 */
#include "io/ui/import_job_options.hpp"

#include "app/ui/controls/layers_combo.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr int kLastImportLayer = 255;

} // namespace

CImportJobOptions::CImportJobOptions(int layersStartAt, QWidget* parent)
    : ExchangeDialog(parent), layer_(layersStartAt) {
    setWindowTitle(QStringLiteral("Import Job Options"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layers_ = new CLayersCombo;
    layers_->setObjectName(QStringLiteral("layersStartAt"));
    SET_OF_SMALL_INTS candidates;
    // Layers count from 1, so 0 is never offered, and the last one, 255, is included.
    for (int layer = 1; layer <= kLastImportLayer; ++layer) {
        candidates.Set(layer, true);
    }
    layers_->SetSelectedLayer(layer_);
    layers_->AddLayers(candidates);
    form->addRow(QStringLiteral("&Layers Start At:"), layers_);
    layout->addLayout(form);
    layout->addWidget(MakeDialogOkCancel(*this));
    UpdateData(false);
}

void CImportJobOptions::DoDataExchange(DialogExchange& exchange) {
    // Nothing to do when loading, as the constructor has already set the selection. Until a save
    // takes place, Layer() returns the starting value.
    if (exchange.Saving()) {
        layer_ = layers_->SelectedLayer();
    }
}

} // namespace kv
