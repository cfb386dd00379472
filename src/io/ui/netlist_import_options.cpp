/*
 * Lets the user edit the first layer of a netlist import and two flag bits of the settings. The
 * constructor copies them into members, builds the widgets and shows the members through
 * DoDataExchange. On OK the same exchange runs the other way, and only if it succeeds are the
 * members written to the settings and the import context. A refused entry or Cancel therefore
 * leaves both as they were.
 */
#include "io/ui/netlist_import_options.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "foundation/ui/tool_tips.hpp"
#include "io/import/import_context.hpp"
#include "job/settings/cam_settings.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr std::size_t kNetlistImportFlags = settings::kNetlistImportFlags.offset;
constexpr std::uint8_t kAddFeatureBit = settings::kNetlistAddFeatureBit;
constexpr std::uint8_t kRenameNoConnectBit = settings::kNetlistRenameNoConnectBit;
constexpr int kLastLayer = 255;
// The check boxes' ids, which name their prompts in the string table.
constexpr int kAddFeatureId = 1793;
constexpr int kRenameNoConnectId = 1794;

} // namespace

CImportNetlistOptions::CImportNetlistOptions(CAM_SETTINGS& settings, IMPORT_CONTEXT& import,
                                             QWidget* parent)
    : ExchangeDialog(parent), settings_(settings), import_(import), layer_(import.layersStartAt),
      addFeature_((settings.U8(kNetlistImportFlags) & kAddFeatureBit) != 0),
      renameNoConnect_((settings.U8(kNetlistImportFlags) & kRenameNoConnectBit) != 0) {
    setWindowTitle(QStringLiteral("Import Netlist Options"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layers_ = new QComboBox;
    layers_->setObjectName(QStringLiteral("layersStartAt"));
    layers_->setEditable(true);
    // Layer n becomes the entry at index n - 1, which DoDataExchange relies on when it selects the
    // current layer.
    for (int layer = 1; layer <= kLastLayer; ++layer) {
        layers_->addItem(QString::fromStdString(
            FormatString("%3d) (%s) %s", layer, LayerTypeAbbreviation(LayerDesc(layer).cfg.type),
                         GetLayerName(layer))));
    }
    form->addRow(QStringLiteral("&Layers Start At:"), layers_);
    layout->addLayout(form);
    addFeatureBox_ = new QCheckBox(QStringLiteral("&Add feature (if present in 317)"));
    addFeatureBox_->setObjectName(QStringLiteral("addFeature"));
    SetPromptFromResource(*addFeatureBox_, kAddFeatureId);
    layout->addWidget(addFeatureBox_);
    renameBox_ = new QCheckBox(QStringLiteral("Rename &N/C to N/C-x"));
    renameBox_->setObjectName(QStringLiteral("renameNoConnect"));
    SetPromptFromResource(*renameBox_, kRenameNoConnectId);
    layout->addWidget(renameBox_);
    layout->addWidget(MakeDialogOkCancel(*this));
    // This must come after the widgets are made: the exchange dereferences the combo box and both
    // check boxes, which are null until then.
    UpdateData(false);
}

void CImportNetlistOptions::DoDataExchange(DialogExchange& exchange) {
    if (exchange.Saving()) {
        layer_ = LayerNumberFromCombo(exchange, *layers_);
    } else {
        // Layer 1 is index 0. A layer of 0 would give -1, which selects no entry.
        layers_->setCurrentIndex(layer_ - 1);
    }
    DDX_Check(exchange, *addFeatureBox_, addFeature_);
    DDX_Check(exchange, *renameBox_, renameNoConnect_);
}

void CImportNetlistOptions::accept() {
    if (!UpdateData(true)) {
        return;
    }
    // The byte is read afresh and just the two bits are set or cleared, so its other bits survive.
    // The operators work on int, hence the casts back to one byte.
    std::uint8_t flags = settings_.U8(kNetlistImportFlags);
    flags =
        static_cast<std::uint8_t>(addFeature_ ? flags | kAddFeatureBit : flags & ~kAddFeatureBit);
    flags = static_cast<std::uint8_t>(renameNoConnect_ ? flags | kRenameNoConnectBit
                                                       : flags & ~kRenameNoConnectBit);
    settings_.SetU8(kNetlistImportFlags, flags);
    import_.layersStartAt = layer_;
    QDialog::accept();
}

} // namespace kv
