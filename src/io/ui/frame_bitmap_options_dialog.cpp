/*
 * Edits the render mode and resolution of a bitmap export through one two-way exchange. The
 * constructor builds the controls and loads the options into them; the saving direction of
 * DoDataExchange checks the resolution and then writes both values into the caller's options,
 * which must therefore outlive the dialog.
 */
#include "io/ui/frame_bitmap_options_dialog.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "io/ui/settings_page.hpp"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The order is fixed by DoDataExchange: button 0 stands for a cleared kBmpBlackOnWhite bit, button
// 1 for a set one.
constexpr const char* kModeTexts[] = {"&White on Black", "&Black on White"};
// Both limits are repeated in the message text of the range check, so change them together.
constexpr double kLowestResolution = 1.0;
constexpr double kHighestResolution = 200000.0;

} // namespace

CFrameToBMPOptionsDialog::CFrameToBMPOptionsDialog(view::BMP_EXPORT_OPTIONS& options,
                                                   QWidget* parent)
    : ExchangeDialog(parent), options_(options), resolution_(new QLineEdit) {
    setWindowTitle(QStringLiteral("Frame To Bitmap Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeRadioGroup("Render Mode", "mode", kModeTexts, modes_));
    auto* group = new QGroupBox(QString::fromStdString(
        FormatString("Resolution (%s)", MetricDatabase() ? "dots/cm" : "dpi")));
    resolution_->setObjectName(QStringLiteral("resolution"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(resolution_);
    layout->addWidget(group);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Has to follow MakeRadioGroup, which fills modes_; the exchange uses those pointers without a
    // null test.
    UpdateData(false);
}

void CFrameToBMPOptionsDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        modes_[(options_.flags & view::kBmpBlackOnWhite) != 0 ? 1U : 0U]->setChecked(true);
        // Ten significant digits keep 1234.5678 intact; the default six would show 1234.57, and OK
        // would then store the rounded value.
        resolution_->setText(QString::fromStdString(FormatString("%.10g", options_.resolution)));
        return;
    }
    const std::string text = resolution_->text().toStdString();
    const double resolution = ParseNumberText(text);
    // The limits themselves are accepted: 1 and 200000 pass, 0.5 and 200001 do not. The text is
    // tested separately because the parsed number alone does not show whether the text was a
    // number.
    DDV_NumberInRange(exchange, resolution_, resolution,
                      IsNumberText(text) && resolution >= kLowestResolution &&
                          resolution <= kHighestResolution,
                      nullptr, "between 1 and 200000");
    options_.resolution = resolution;
    // Only the one bit changes, so other flags in the options are kept.
    options_.flags = modes_[1]->isChecked()
                         ? static_cast<std::uint8_t>(options_.flags | view::kBmpBlackOnWhite)
                         : static_cast<std::uint8_t>(options_.flags & ~view::kBmpBlackOnWhite);
}

} // namespace kv
