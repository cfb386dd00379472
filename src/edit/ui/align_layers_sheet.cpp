/*
 * Shows the two-page sheet for aligning layers, keeps its choices in the settings and runs the
 * alignment. The settings are read into a local options struct that both pages hold by reference.
 * On a page, the data exchange moves values between the radio buttons and int members, and OnOK
 * copies those ints into the struct. Once the sheet is accepted, the struct is stored and handed
 * to AlignVisibleLayers.
 */
#include "edit/ui/align_layers_sheet.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/wait_cursor.hpp"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>
#include <string>

namespace kv {

namespace {

// The radios of one group, named after it and numbered in order.
template <std::size_t N>
QGroupBox* RadioGroup(const char* title, const char* name, const std::array<const char*, N>& texts,
                      std::array<QRadioButton*, N>& radios) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < N; ++i) {
        // The button's name is the group's name plus its index, so "method" gives "method0" to
        // "method3". The index is also the value that the exchange and the enum casts work with,
        // so the order of the texts must follow the enum values.
        radios[i] = Named(new QRadioButton(QString::fromUtf8(texts[i])),
                          (name + std::to_string(i)).c_str());
        layout->addWidget(radios[i]);
    }
    return group;
}

ALIGN_VISIBLE_OPTIONS AlignOptionsFromSettings() {
    ALIGN_VISIBLE_OPTIONS options;
    // The remainder keeps an out-of-range stored value within the enum: a stored 6 gives method 2,
    // since 6 % 4 is 2.
    options.method = static_cast<AlignMethod>(CamSettings().Get(settings::kAlignLayersMethod) % 4);
    options.corner = static_cast<AlignCorner>(CamSettings().Get(settings::kAlignLayersCorner) % 4);
    options.match = static_cast<GuideMatch>(CamSettings().Get(settings::kAlignLayersMatch) % 3);
    const std::int32_t fixed = CamSettings().Get(settings::kAlignLayersFixed);
    // Anything outside 0 to 2 falls back to 0. A remainder would not do for a signed value, as -1
    // % 3 stays -1 in C++.
    options.fixed = static_cast<FixedLayer>(fixed >= 0 && fixed <= 2 ? fixed : 0);
    return options;
}

void StoreAlignOptions(const ALIGN_VISIBLE_OPTIONS& options) {
    CamSettings().Set(settings::kAlignLayersMethod, static_cast<std::uint8_t>(options.method));
    CamSettings().Set(settings::kAlignLayersCorner, static_cast<std::uint8_t>(options.corner));
    CamSettings().Set(settings::kAlignLayersMatch, static_cast<std::uint8_t>(options.match));
    CamSettings().Set(settings::kAlignLayersFixed, static_cast<std::int32_t>(options.fixed));
}

int LowestShownLayer() {
    // The search starts at 1, so the 0 returned when no layer is shown can't be mistaken for a
    // layer found.
    for (int layer = 1; layer < 256; ++layer) {
        if (IsLayerShown(layer)) {
            return layer;
        }
    }
    return 0;
}

} // namespace

CAlignLayersPg1::CAlignLayersPg1(ALIGN_VISIBLE_OPTIONS& options, QWidget* parent)
    : CPropertyPage("Match...", parent), options_(options),
      method_(static_cast<int>(options.method)), corner_(static_cast<int>(options.corner)),
      match_(static_cast<int>(options.match)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup<4>("Method", "method",
                                    {"&Pad At:", "&Trace At:", "&Selected Element In Each Layer",
                                     "&Closest To Selected Pad Using:"},
                                    methods_));
    layout->addWidget(RadioGroup<4>("Corner", "corner",
                                    {"Upper-&Right", "L&ower-Right", "Upper-&Left", "Lo&wer-Left"},
                                    corners_));
    layout->addWidget(RadioGroup<3>(
        "Match", "match", {"&D Code Number Only", "Shape T&ype Only", "Shape Type And Si&ze"},
        matches_));
    layout->addStretch();
    // Connected after the three groups are built, because UpdateEnabling walks the arrays that
    // RadioGroup fills.
    for (QRadioButton* method : methods_) {
        QObject::connect(method, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
}

void CAlignLayersPg1::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, std::span<QRadioButton* const>(methods_), method_);
    DDX_Radio(exchange, std::span<QRadioButton* const>(corners_), corner_);
    DDX_Radio(exchange, std::span<QRadioButton* const>(matches_), match_);
}

void CAlignLayersPg1::UpdateEnabling() {
    // The corner counts for methods 0 and 1, the match for method 3; with method 2 both groups are
    // greyed out.
    const bool byCorner = methods_[0]->isChecked() || methods_[1]->isChecked();
    for (QRadioButton* corner : corners_) {
        corner->setEnabled(byCorner);
    }
    for (QRadioButton* match : matches_) {
        match->setEnabled(methods_[3]->isChecked());
    }
}

// Copies the ints that the saving exchange has filled, so that exchange has to run first.
void CAlignLayersPg1::OnOK() {
    options_.method = static_cast<AlignMethod>(method_);
    options_.corner = static_cast<AlignCorner>(corner_);
    options_.match = static_cast<GuideMatch>(match_);
}

CAlignLayersPg2::CAlignLayersPg2(ALIGN_VISIBLE_OPTIONS& options, int lowestLayer, int currentLayer,
                                 QWidget* parent)
    : CPropertyPage("Fixed Layers", parent), options_(options),
      fixed_(static_cast<int>(options.fixed)) {
    // RadioGroup takes bare pointers, so the formatted labels are kept in locals that live until
    // it has copied them into the buttons.
    const std::string lowest = FormatString("&Lowest layer number (L%d)", lowestLayer);
    const std::string current = FormatString("&Current layer (L%d)", currentLayer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup<3>("Fixed Layer", "fixed",
                                    {"&Auto", lowest.c_str(), current.c_str()}, fixedLayers_));
    layout->addStretch();
}

void CAlignLayersPg2::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, std::span<QRadioButton* const>(fixedLayers_), fixed_);
}

void CAlignLayersPg2::OnOK() {
    options_.fixed = static_cast<FixedLayer>(fixed_);
}

void RunAlignLayersSheet(QWidget* parent) {
    ALIGN_VISIBLE_OPTIONS options = AlignOptionsFromSettings();
    CPropertySheet sheet("Align Visible Layers", parent);
    sheet.AddPage(new CAlignLayersPg1(options));
    sheet.AddPage(new CAlignLayersPg2(options, LowestShownLayer(), CurrentLayer()));
    // Up to here the pages have written their choices to the local struct alone, so returning
    // drops them.
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    StoreAlignOptions(options);
    const WaitCursorScope wait;
    AlignVisibleLayers(options);
}

} // namespace kv
