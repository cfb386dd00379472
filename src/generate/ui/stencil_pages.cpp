/*
 * Builds the property pages that edit the stencil part of the CAM settings record. Each
 * constructor copies settings into plain members and creates the widgets, DoDataExchange moves
 * values between members and widgets and validates the texts, and OnOK writes the members back.
 * OnOK never looks at the widgets, so a saving exchange has to come before it or the old values
 * are stored again. The pages share one flag byte and the dimension slots, so each writes just the
 * bits and slots it edits. UpdateEnabling, where a page has it, follows the buttons live, ahead of
 * any exchange.
 */
#include "generate/ui/stencil_pages.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "generate/ui/page_fields.hpp"
#include "generate/ui/stencil_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

// Reads the flag byte, changes the given bit and writes the byte back, because the pages keep
// their switches in the same byte. With flags 0101, switching on 0010 gives 0111, and switching
// off 0100 gives 0001. Storing a value without reading first would wipe the other pages' switches.
void StoreFlag(std::uint8_t flag, bool on) {
    std::uint8_t flags = CamSettings().Get(settings::kStencilFlags);
    flags = static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag);
    CamSettings().Set(settings::kStencilFlags, flags);
}

// The unit name is put into the text when the label is made, so a label that already exists does
// not follow a later change of units.
QLabel* UnitsHint(const char* example) {
    const std::string text = std::string("You can enter absolute values or percent values.\n") +
                             example + "\nIf no units appear (only number) the default unit, '" +
                             std::string(CurrentUnitsName()) + "', will be assumed";
    auto* label = new QLabel(QString::fromStdString(text));
    label->setWordWrap(true);
    return label;
}

} // namespace

// Both variants run through one constructor. firstSlot_ picks where the dimension texts start, and
// the simple switch is read for the inverted variant alone, so it stays false for the pair.
// facing_ is the index of the chosen radio button: 0 for in, 1 for out.
CStencilHomeBase::CStencilHomeBase(bool inverted, QWidget* parent)
    : CPropertyPage("Geometry", parent), inverted_(inverted),
      facing_(StencilFlag(settings::kStencilFlagFacingOut) ? 1 : 0),
      split_(StencilFlag(settings::kStencilFlagSplit)),
      rounded_(StencilFlag(settings::kStencilFlagRounded)),
      simple_(inverted && (CamSettings().Get(settings::kStencilSimple) & 0x01) != 0),
      firstSlot_(inverted ? kInvertedNose : kHomebaseNose) {
    auto* layout = new QVBoxLayout(this);
    facingButtons_[0] = Named(new QRadioButton("Facing &In"), "facing0");
    facingButtons_[1] = Named(new QRadioButton("Facing &Out"), "facing1");
    layout->addWidget(facingButtons_[0]);
    layout->addWidget(facingButtons_[1]);
    splitBox_ = Named(new QCheckBox("Spli&t"), "split");
    roundedBox_ = Named(new QCheckBox("&Rounded"), "rounded");
    layout->addWidget(splitBox_);
    layout->addWidget(roundedBox_);
    // simpleBox_ stays null for the homebase pair, and the other methods test that pointer before
    // using the box.
    if (inverted) {
        simpleBox_ = Named(new QCheckBox("&Simple"), "simple");
        layout->addWidget(simpleBox_);
        // Both boxes decide whether the nose applies, so a toggle of either one refreshes the
        // enabling at once.
        for (QCheckBox* box : {roundedBox_, simpleBox_}) {
            connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
        }
    }
    auto* form = new QFormLayout;
    // The rows must stand in the order of the settings slots, since row i is tied to slot
    // firstSlot_ + i here and again in OnOK. The nose has to stay first, because UpdateEnabling
    // takes the front edit to be the nose.
    static const char* const kHomebaseFields[][2] = {{"&Nose:", "nose"},
                                                     {"&Shoulder:", "shoulder"}};
    static const char* const kInvertedFields[][2] = {
        {"&Nose:", "nose"}, {"&Depth:", "depth"}, {"&Feet:", "feet"}};
    const std::size_t count = inverted ? 3 : 2;
    for (std::size_t i = 0; i < count; ++i) {
        const char* const* field = inverted ? kInvertedFields[i] : kHomebaseFields[i];
        edits_.push_back(AddEdit(form, field[0], field[1]));
        texts_.push_back(CamSettings().Text(settings::StencilDimensionSlot(firstSlot_ + i)));
    }
    // The label is kept so that it can be greyed together with its edit; disabling the edit alone
    // would leave the label looking active.
    noseLabel_ = form->labelForField(edits_.front());
    layout->addLayout(form);
    layout->addWidget(UnitsHint(inverted ? "Example: 10mil or 5%." : "Example: -10mil or 5%."));
    layout->addStretch();
}

// The texts are exchanged in a loop over texts_, which grows in step with edits_ in the
// constructor, so the same index names a text and its edit. A nose that is disabled is still
// exchanged and checked, so it has to hold a valid dimension too.
void CStencilHomeBase::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, facingButtons_, facing_);
    DDX_Check(exchange, *splitBox_, split_);
    DDX_Check(exchange, *roundedBox_, rounded_);
    if (simpleBox_ != nullptr) {
        DDX_Check(exchange, *simpleBox_, simple_);
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        ExchangeText(exchange, *edits_[i], texts_[i], nullptr);
        DDV_DimensionText(exchange, edits_[i], texts_[i]);
    }
}

// A simple rounded inverted homebase has no nose.
void CStencilHomeBase::UpdateEnabling() {
    // Without the simple box there is no combination that drops the nose, so its edit stays
    // enabled.
    if (simpleBox_ == nullptr) {
        return;
    }
    const bool rounded = roundedBox_->isChecked();
    simpleBox_->setEnabled(rounded);
    // The simple box keeps its check mark while it is disabled, so rounded has to be tested as
    // well. With rounded off and simple still checked, the nose remains editable.
    const bool noNose = rounded && simpleBox_->isChecked();
    edits_.front()->setEnabled(!noNose);
    noseLabel_->setEnabled(!noNose);
}

// Stores each switch through StoreFlag, then the texts into the slots they were read from. The
// disabled nose text is written like the others, so it is there again when the nose comes back
// into use.
void CStencilHomeBase::OnOK() {
    StoreFlag(settings::kStencilFlagFacingOut, facing_ == 1);
    StoreFlag(settings::kStencilFlagSplit, split_);
    StoreFlag(settings::kStencilFlagRounded, rounded_);
    if (inverted_) {
        // The byte is replaced as a whole by 0 or 1, whereas reading looks at its lowest bit.
        CamSettings().Set(settings::kStencilSimple, static_cast<std::uint8_t>(simple_ ? 1 : 0));
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        CamSettings().SetText(settings::StencilDimensionSlot(firstSlot_ + i), texts_[i]);
    }
}

// texts_ and edits_ use index 0 for the depth and 1 for the feet, an order that OnOK repeats when
// it names the slots. These slots belong to the inverted homebase page as well, so a change made
// here shows up there the next time that page is built.
CStencilV::CStencilV(QWidget* parent)
    : CPropertyPage("Geometry", parent), texts_{CamSettings().Text(
                                                    settings::StencilDimensionSlot(kNotchDepth)),
                                                CamSettings().Text(
                                                    settings::StencilDimensionSlot(kNotchFeet))} {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edits_[0] = AddEdit(form, "&Depth:", "depth");
    edits_[1] = AddEdit(form, "&Feet:", "feet");
    layout->addLayout(form);
    layout->addWidget(UnitsHint("Example: 10mil or 5%."));
    layout->addStretch();
}

// Both texts may be lengths or percentages; the check also rewrites an accepted text in its
// normalized form, which is what OnOK then stores.
void CStencilV::DoDataExchange(DialogExchange& exchange) {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        ExchangeText(exchange, *edits_[i], texts_[i], nullptr);
        DDV_DimensionText(exchange, edits_[i], texts_[i]);
    }
}

void CStencilV::OnOK() {
    CamSettings().SetText(settings::StencilDimensionSlot(kNotchDepth), texts_[0]);
    CamSettings().SetText(settings::StencilDimensionSlot(kNotchFeet), texts_[1]);
}

namespace {

// The gap is stored as a plain length, so a percent sign is refused with its own message ahead of
// the general length check.
void DDV_GapText(DialogExchange& exchange, const std::string& text) {
    if (text.find('%') != std::string::npos) {
        DDX_FailWithMessage(exchange, nullptr, "% is not supported for gap");
    }
    DDV_Length(exchange, text);
}

} // namespace

// The stored diagonal mode is limited to kDiagonalDescending, so that a larger byte in the
// settings still selects one of the three radio buttons. The gap is held as text while the page is
// open and becomes a length again in OnOK.
CStencilSplit::CStencilSplit(QWidget* parent)
    : CPropertyPage("Geometry", parent),
      gapText_(LengthText(CamSettings().Get(settings::kStencilGap))),
      segmentsX_(CamSettings().Get(settings::kStencilSegmentsX)),
      segmentsY_(CamSettings().Get(settings::kStencilSegmentsY)),
      diagonal_(StencilFlag(settings::kStencilFlagDiagonal)),
      diagonalMode_(
          std::min<int>(CamSettings().Get(settings::kStencilDiagonalMode), kDiagonalDescending)) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gapEdit_ = AddEdit(form, "&Gap Between Segments:", "gap");
    segmentsXEdit_ = AddEdit(form, "&X:", "segmentsX");
    segmentsYEdit_ = AddEdit(form, "&Y:", "segmentsY");
    layout->addLayout(form);
    diagonalBox_ = Named(new QCheckBox("&Diagonal Gaps"), "diagonal");
    layout->addWidget(diagonalBox_);
    // RadioGroup fills modeButtons_ through the bare pointer, so the array must have at least as
    // many entries as there are captions, three here. The caption order defines the stored mode
    // number.
    layout->addWidget(
        RadioGroup("", {"&Crosshatch", "&Ascending", "D&escending"}, modeButtons_.data(), "mode"));
    layout->addStretch();
}

// Both counts start at 1, so neither direction can be left with zero segments. The mode is
// exchanged even when the diagonal box is off, which keeps the last choice.
void CStencilSplit::DoDataExchange(DialogExchange& exchange) {
    ExchangeText(exchange, *gapEdit_, gapText_, DDV_GapText);
    DDX_IntInRange(exchange, *segmentsXEdit_, segmentsX_, 1, 1000);
    DDX_IntInRange(exchange, *segmentsYEdit_, segmentsY_, 1, 1000);
    DDX_Check(exchange, *diagonalBox_, diagonal_);
    DDX_Radio(exchange, modeButtons_, diagonalMode_);
}

// gapText_ is parsed without another check, relying on DDV_GapText having accepted it during the
// exchange.
void CStencilSplit::OnOK() {
    CamSettings().Set(settings::kStencilGap, ParseLengthWithUnits(gapText_));
    CamSettings().Set(settings::kStencilSegmentsX, segmentsX_);
    CamSettings().Set(settings::kStencilSegmentsY, segmentsY_);
    StoreFlag(settings::kStencilFlagDiagonal, diagonal_);
    CamSettings().Set(settings::kStencilDiagonalMode, static_cast<std::uint8_t>(diagonalMode_));
}

// Slot 0 holds the one value for all sides and slots 1 to 4 hold left, right, bottom and top.
// texts_ and edits_ follow that numbering, while sideLabels_ has no entry for slot 0, so side i
// belongs to edit i + 1. In pair mode the first two sides change their captions but keep their
// slots and control names.
CStencilSwell::CStencilSwell(bool pairMode, QWidget* parent)
    : CPropertyPage("Reduce/Expand", parent),
      asymmetrical_(StencilFlag(settings::kStencilFlagAsymmetrical) ? 1 : 0) {
    for (std::size_t slot = 0; slot < texts_.size(); ++slot) {
        texts_[slot] = CamSettings().Text(settings::StencilReduceExpandSlot(slot));
    }
    auto* layout = new QVBoxLayout(this);
    modeButtons_[0] = Named(new QRadioButton("&Symmetrical (same on all sides)"), "mode0");
    layout->addWidget(modeButtons_[0]);
    edits_[0] = Named(new QLineEdit, "all");
    layout->addWidget(edits_[0]);
    modeButtons_[1] = Named(new QRadioButton("&Asymmetrical"), "mode1");
    layout->addWidget(modeButtons_[1]);
    auto* form = new QFormLayout;
    const char* const names[] = {"left", "right", "bottom", "top"};
    const char* const labels[] = {pairMode ? "&Outward" : "&Left", pairMode ? "&Inward" : "&Right",
                                  "&Bottom", "&Top"};
    for (std::size_t side = 0; side < sideLabels_.size(); ++side) {
        edits_[side + 1] = Named(new QLineEdit, names[side]);
        // Pairs have no bottom or top side to name; their edits stay.
        sideLabels_[side] = pairMode && side >= 2 ? nullptr : new QLabel(labels[side]);
        // A null label marks a side without a caption in pair mode. Its edit then takes a row of
        // its own, and UpdateEnabling has to skip the missing label.
        if (sideLabels_[side] != nullptr) {
            sideLabels_[side]->setBuddy(edits_[side + 1]);
            form->addRow(sideLabels_[side], edits_[side + 1]);
        } else {
            form->addRow(edits_[side + 1]);
        }
    }
    layout->addLayout(form);
    layout->addWidget(UnitsHint("Example: -10mil or 5%."));
    layout->addStretch();
    // One click on the other button toggles both, so the handler can run twice. That is harmless,
    // as it works out the state afresh from the second button each time.
    for (QRadioButton* button : modeButtons_) {
        connect(button, &QRadioButton::toggled, this, [this] {
            asymmetrical_ = modeButtons_[1]->isChecked() ? 1 : 0;
            UpdateEnabling();
        });
    }
}

// The radio buttons are exchanged first because the loop below uses asymmetrical_ to decide which
// texts to check. With 0 just slot 0 is checked; with 1 slot 0 is passed over and slots 1 to 4 are
// checked.
void CStencilSwell::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, modeButtons_, asymmetrical_);
    for (std::size_t slot = 0; slot < texts_.size(); ++slot) {
        ExchangeText(exchange, *edits_[slot], texts_[slot], nullptr);
        // Only the texts in use must be valid.
        if ((slot == 0) == (asymmetrical_ == 0)) {
            DDV_DimensionText(exchange, edits_[slot], texts_[slot]);
        }
    }
}

// Reads the button rather than asymmetrical_, so the result is right whether or not an exchange
// has taken place.
void CStencilSwell::UpdateEnabling() {
    const bool asymmetrical = modeButtons_[1]->isChecked();
    edits_[0]->setEnabled(!asymmetrical);
    for (std::size_t side = 0; side < sideLabels_.size(); ++side) {
        edits_[side + 1]->setEnabled(asymmetrical);
        if (sideLabels_[side] != nullptr) {
            sideLabels_[side]->setEnabled(asymmetrical);
        }
    }
}

// Writes the range of slots in use: 1 to 4 when asymmetrical, otherwise slot 0 alone. The other
// slots keep their stored texts, since what was typed there has not been checked.
void CStencilSwell::OnOK() {
    StoreFlag(settings::kStencilFlagAsymmetrical, asymmetrical_ == 1);
    const std::size_t first = asymmetrical_ == 1 ? 1 : 0;
    const std::size_t last = asymmetrical_ == 1 ? texts_.size() : 1;
    for (std::size_t slot = first; slot < last; ++slot) {
        CamSettings().SetText(settings::StencilReduceExpandSlot(slot), texts_[slot]);
    }
}

// The stored radius is shown even when rounding is off, so switching the box on brings back the
// last radius.
CRoundedCorners::CRoundedCorners(QWidget* parent)
    : CPropertyPage("Rounded Corners", parent),
      round_(StencilFlag(settings::kStencilFlagRoundCorners)),
      radiusText_(LengthText(CamSettings().Get(settings::kStencilCornerRadius))) {
    auto* layout = new QVBoxLayout(this);
    roundBox_ = Named(new QCheckBox("&Round the corners"), "round");
    layout->addWidget(roundBox_);
    auto* form = new QFormLayout;
    radiusEdit_ = AddEdit(form, "Radius:", "radius");
    layout->addLayout(form);
    layout->addStretch();
}

// The radius is checked regardless of the box, because OnOK parses and stores it in both cases.
void CRoundedCorners::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *roundBox_, round_);
    ExchangeText(exchange, *radiusEdit_, radiusText_, DDV_Length);
}

// The switch and the radius are stored apart. StencilOptionsFromSettings turns a cleared switch
// into radius 0, so the stored radius need not be zeroed here.
void CRoundedCorners::OnOK() {
    StoreFlag(settings::kStencilFlagRoundCorners, round_);
    CamSettings().Set(settings::kStencilCornerRadius, ParseLengthWithUnits(radiusText_));
}

} // namespace kv
