/*
 * Provides two property pages that tools share: one picks source and destination layers, the other
 * sets three options kept as bits of the caller's byte. Both copy their starting state in the
 * constructor, move it to and from the controls in DoDataExchange, and write to the caller's data
 * in OnOK. The layers page also drops the controls its mode or mask does not need, so its later
 * steps test those pointers for null. The options page acts on the job only in Apply, which
 * belongs after OnOK.
 */
#include "generate/ui/tool_pages.hpp"

#include "app/document/milestones.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/layers_select.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/error_tables.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "view/selection/current_state.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

// The destination list's lines: type and name.
constexpr int kDestinationStyle = 2;

// The default also serves NoDestination, whose label Init deletes before it is needed.
const char* DestinationLabelText(ToolLayersMode mode) {
    switch (mode) {
    case ToolLayersMode::Padmaster:
    case ToolLayersMode::SilkscreenPadmaster:
        return "&Padmaster Layer:";
    case ToolLayersMode::FillLayer:
        return "&Fill Layer:";
    case ToolLayersMode::NewShapes:
        return "&First New Shapes Layer:";
    case ToolLayersMode::SingleDestination:
        return "&Destination Layer:";
    default:
        return "First &Destination Layer:";
    }
}

QCheckBox* CheckBox(const char* text, const char* name) {
    return Named(new QCheckBox(QString::fromUtf8(text)), name);
}

} // namespace

// The source list gets the address of layerSet_, so the page and its list work on one set, which
// starts with the layers that are shown. The remembered set and the option byte stay the caller's;
// where given, they must live until OnOK has written to them.
CToolLayers::CToolLayers(std::uint32_t sourceLayer, SET_OF_SMALL_INTS* rememberedSet,
                         ToolLayersMode mode, std::uint8_t* optionFlags, int clearMask,
                         const char* sourceLabel, QWidget* parent)
    : CPropertyPage("Layer Selection", parent), sourceLayer_(sourceLayer),
      rememberedSet_(rememberedSet), mode_(mode), optionFlags_(optionFlags),
      clearMask_(static_cast<std::uint8_t>(clearMask)),
      layerSet_([](int layer) { return IsLayerShown(layer); }, 0) {
    // The null test comes first, since the option byte is optional here. With mask 4, a byte of 6
    // starts the box ticked and a byte of 2 starts it clear.
    clearFirst_ = optionFlags_ != nullptr && (clearMask_ & *optionFlags_) != 0;
    auto* layout = new QVBoxLayout(this);
    sourceLabel_ = Named(
        new QLabel(QString::fromUtf8(sourceLabel != nullptr ? sourceLabel : "&Source Layers:")),
        "sourceLabel");
    sourceList_ = Named(new CLayersSelect(&layerSet_, static_cast<int>(sourceLayer), 0), "sources");
    sourceLabel_->setBuddy(sourceList_);
    destinationLabel_ =
        Named(new QLabel(QString::fromUtf8(DestinationLabelText(mode))), "destinationLabel");
    destinationCombo_ = Named(new CLayersCombo, "destination");
    // Layer 0 is offered only in the modes for which OffersSame holds.
    destinationCombo_->includeLayer0 = OffersSame(mode);
    destinationCombo_->descriptionStyle = kDestinationStyle;
    destinationLabel_->setBuddy(destinationCombo_);
    clearBox_ = CheckBox("&Clear destination layers first", "clearFirst");
    layout->addWidget(sourceLabel_);
    layout->addWidget(sourceList_, 1);
    layout->addWidget(destinationLabel_);
    layout->addWidget(destinationCombo_);
    layout->addWidget(clearBox_);
}

// Deleting a widget also takes it out of its layout, so the page closes up. The pointers are
// cleared because DoDataExchange and OnOK decide by them what is left to read.
void CToolLayers::Init() {
    if (mode_ == ToolLayersMode::NoDestination) {
        delete destinationLabel_;
        delete destinationCombo_;
        destinationLabel_ = nullptr;
        destinationCombo_ = nullptr;
    } else {
        FillDestination();
    }
    FillSources();
    SetPickedLayers(layerSet_);
    if (clearMask_ == 0) {
        delete clearBox_;
        clearBox_ = nullptr;
    }
}

// Padmaster modes propose a layer worked out from the current one and list only the shown layers.
// The other modes start from the last stored destination and use a filter that accepts each layer.
void CToolLayers::FillDestination() {
    if (ChoosesPadmaster(mode_)) {
        destinationCombo_->SetSelectedLayer(ProposedPadmasterLayer(CurrentLayer()));
        destinationCombo_->AddLayers(
            SET_OF_SMALL_INTS([](int layer) { return IsLayerShown(layer); }, 0));
        return;
    }
    destinationCombo_->SetSelectedLayer(static_cast<int>(ToolsDestinationLayer()));
    destinationCombo_->AddLayers(SET_OF_SMALL_INTS([](int) { return true; }, -1));
}

void CToolLayers::FillSources() {
    // With no layer shown, the fill mode starts from layer 1 instead of an empty set.
    if (mode_ == ToolLayersMode::FillLayer && !layerSet_.HasAny()) {
        layerSet_.Set(1, true);
    }
    const bool remembered = rememberedSet_ != nullptr && rememberedSet_->HasAny();
    sourceList_->FillList(remembered ? rememberedSet_ : nullptr);
    // With a given source layer the rows keep the selection FillList left; the loop below is for
    // the case of several sources.
    if (sourceLayer_ != 0) {
        return;
    }
    // Only the remembered layers start chosen, none when nothing is
    // remembered.
    for (int row = 0; row < sourceList_->count(); ++row) {
        QListWidgetItem* item = sourceList_->item(row);
        // The layer number is read from the row's user data, not from its position, because the
        // list need not hold each layer. With 2 and 5 remembered, only the rows carrying 2 and 5
        // are selected.
        item->setSelected(remembered &&
                          IsLayerSetMember(*rememberedSet_, item->data(Qt::UserRole).toInt()));
    }
}

// Init comes before the exchange of the check box, because it may delete that box.
void CToolLayers::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        Init();
    }
    if (clearBox_ != nullptr) {
        DDX_Check(exchange, *clearBox_, clearFirst_);
    }
    // The combo exists here, as Init deletes it only for NoDestination. A source layer of 0 means
    // no single source to compare with. With source 3, destination 3 fails and destination 4
    // passes.
    if (exchange.Saving() && mode_ == ToolLayersMode::SingleDestination && sourceLayer_ != 0 &&
        destinationCombo_->SelectedLayer() == static_cast<int>(sourceLayer_)) {
        exchange.Fail(destinationCombo_, ErrorTableText(kErrorTable, kErrDestinationIsSource,
                                                        destinationCombo_->SelectedLayer()));
    }
}

void CToolLayers::OnOK() {
    if (destinationCombo_ != nullptr) {
        // Both functions return references, so the conditional picks which stored layer the
        // assignment writes to.
        const auto chosen = static_cast<std::uint32_t>(destinationCombo_->SelectedLayer());
        (ChoosesPadmaster(mode_) ? PadmasterLayer() : ToolsDestinationLayer()) = chosen;
    }
    if (optionFlags_ != nullptr) {
        // Only the bits in clearMask_ follow the box; the byte's other options belong to other
        // controls.
        SetFlag(*optionFlags_, clearMask_, clearFirst_);
    }
    SetPickedLayers(layerSet_);
    if (rememberedSet_ != nullptr) {
        *rememberedSet_ = layerSet_;
    }
}

// Unlike the layers page, this one reads through optionFlags at once, so it must not be null. Each
// mask picks its option's bit: a byte of 6 gives true for mask 2, and false for mask 1 or mask 0.
CToolOptions::CToolOptions(Job& job, std::uint8_t* optionFlags, std::uint8_t dcodeMask,
                           std::uint8_t frameMask, std::uint8_t milestoneMask, QWidget* parent)
    : CPropertyPage("Options", parent), job_(job), dcodeOnly_((*optionFlags & dcodeMask) != 0),
      insideFrame_((*optionFlags & frameMask) != 0),
      saveMilestone_((*optionFlags & milestoneMask) != 0), dcode_(view::GetCurrentDCode(job)),
      optionFlags_(optionFlags), dcodeMask_(dcodeMask), frameMask_(frameMask),
      milestoneMask_(milestoneMask) {
    auto* layout = new QVBoxLayout(this);
    frameBox_ = CheckBox("Affect only elements inside &Reference Frame", "insideFrame");
    dcodeBox_ = CheckBox("Affect only elements of Current &D Code:", "dcodeOnly");
    dcodeEdit_ = Named(new QLineEdit, "dcode");
    milestoneBox_ = CheckBox("Save &Milestone file before operation", "saveMilestone");
    auto* dcodeRow = new QHBoxLayout;
    dcodeRow->addWidget(dcodeBox_);
    dcodeRow->addWidget(dcodeEdit_);
    layout->addWidget(frameBox_);
    layout->addLayout(dcodeRow);
    layout->addWidget(milestoneBox_);
    layout->addStretch();
}

void CToolOptions::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *dcodeBox_, dcodeOnly_);
    DDX_Check(exchange, *frameBox_, insideFrame_);
    DDX_Check(exchange, *milestoneBox_, saveMilestone_);
    if (!exchange.Saving()) {
        dcodeEdit_->setText(QString::number(dcode_));
        return;
    }
    exchange.Prepare(dcodeEdit_);
    bool isInteger = false;
    const int number = dcodeEdit_->text().trimmed().toInt(&isInteger);
    // Text that is not an integer is checked as 0, the same number toInt returns for it.
    DDV_DCodeNumber(exchange, isInteger ? number : 0);
    dcode_ = number;
}

// Enabling follows the masks and not the ticks, so the D code can be typed while its box is clear.
void CToolOptions::UpdateEnabling() {
    dcodeBox_->setEnabled(dcodeMask_ != 0);
    dcodeEdit_->setEnabled(dcodeMask_ != 0);
    frameBox_->setEnabled(frameMask_ != 0);
    milestoneBox_->setEnabled(milestoneMask_ != 0);
}

void CToolOptions::OnOK() {
    SetFlag(*optionFlags_, dcodeMask_, dcodeOnly_);
    SetFlag(*optionFlags_, frameMask_, insideFrame_);
    SetFlag(*optionFlags_, milestoneMask_, saveMilestone_);
}

// Works on the values of the last exchange, so it belongs after an accepted sheet. The typed D
// code becomes current only if its box was ticked, and that happens before the milestone is saved.
void CToolOptions::Apply() {
    if (dcodeOnly_) {
        view::SetCurrentDCode(job_, dcode_);
    }
    if (saveMilestone_) {
        SaveMilestone();
    }
}

} // namespace kv
