#include "io/ui/settings_dialog.hpp"

#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/settings_fields.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace kv {

namespace {

using enum PageControlKind;

// 0x22C bit 0: copper pixels are the darker ones.
constexpr std::size_t kBitmapCopperByte = 0x22C;
// Percent intensity from which a pixel counts as white.
constexpr std::size_t kBitmapWhiteThreshold = 0x238;

std::vector<PAGE_CONTROL> BitmapControls() {
    return {
        {kRadio,
         "copperPixels",
         "Treat as copper pixels that are:",
         {"&Darker", "&Lighter"},
         kBitmapCopperByte,
         0x01,
         0},
        {.kind = kNumberEdit,
         .name = "whiteStartsAt",
         .title = "&White starts at:",
         .texts = {"% intensity"},
         .offset = kBitmapWhiteThreshold,
         .low = 0,
         .high = 100},
    };
}

std::vector<PAGE_CONTROL> GdsControls() {
    return {
        {kCheck, "groupPolygons", "", {"&Group polygons"}, settings::kGdsGroupPolygons.offset},
        {kCheck,
         "preserveLayers",
         "",
         {"Preserve &layer numbers"},
         settings::kGdsPreserveLayers.offset},
    };
}

} // namespace

CSettingsDialog::CSettingsDialog(const char* title, CAM_SETTINGS& settings,
                                 std::vector<PAGE_CONTROL> controls, QWidget* parent)
    : CSettingsDialog(title, new CSettingsPage(title, settings, std::move(controls)), parent) {}

CSettingsDialog::CSettingsDialog(const char* title, CSettingsPage* page, QWidget* parent)
    : QDialog(parent), page_(page) {
    setWindowTitle(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_);
    layout->addWidget(MakeDialogOkCancel(*this));
    page_->OnInitDialog();
}

void CSettingsDialog::accept() {
    if (page_->ReadControls()) {
        page_->OnOK();
        QDialog::accept();
    }
}

CImportBitmapOptions::CImportBitmapOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Import Bitmap Options", settings, BitmapControls(), parent) {}

CImportGDSOptions::CImportGDSOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Import GDS-TXT Options", settings, GdsControls(), parent) {
    Page().layout()->addWidget(
        new QLabel(QStringLiteral("(CCW polygons will be considered holes)")));
}

} // namespace kv
