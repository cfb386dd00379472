/*
 * Shows the HPGL import options as a sheet with a single page and applies them on OK. The page is
 * described by a control list over the settings record. Since the page is marked as stored by its
 * owner, the sheet's accept first lets the base class close the sheet and then has the page store
 * its values and record the macro statement.
 */
#include "io/ui/hpgl_import_sheet.hpp"

#include "foundation/files/file_services.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

using enum PageControlKind;

std::vector<PAGE_CONTROL> HpglControls() {
    const std::size_t flags = settings::kHpglImportFlags.offset;
    // The choices after the D-code share one flags setting under the masks 0x01, 0x02, 0x04, 0x08
    // and 0x20; 0x10 has no control here. The D-code is limited to 10 through 99899.
    return {
        {.kind = kIntEdit,
         .name = "firstDCode",
         .title = "&First new D Code:",
         .texts = {},
         .offset = settings::kHpglPenScale.offset,
         .wide = true,
         .low = 10,
         .high = 99899},
        {kRadio, "zeroLengthDraws", "Zero-Length Draws", {"&Make pads", "I&gnore"}, flags, 0x04, 0},
        {kCheck, "ignoreIP", "", {"Ignore &IP commands"}, flags, 0x01},
        {kCheck, "isotropic", "", {"Isotropic &scaling"}, flags, 0x02},
        {kCheck, "autoSelectText", "", {"&Auto-Select text D Code"}, flags, 0x08},
        {kCheck, "ignoreFills", "", {"Ignore &polygon fills"}, flags, 0x20},
    };
}

} // namespace

CImportHpglOptions::CImportHpglOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsPage("HPGL", settings, HpglControls(), parent) {
    SetStoredByOwner();
}

void CImportHpglOptions::ApplySettings() {
    Store();
    FileService().RecordMacroStatementCode(kMacroHpglOptions, {});
}

CHpglImportSheet::CHpglImportSheet(CAM_SETTINGS& settings, QWidget* parent)
    : CPropertySheet("HPGL Options", parent) {
    options_ = new CImportHpglOptions(settings);
    AddPage(options_);
}

void CHpglImportSheet::accept() {
    CPropertySheet::accept();
    // A sheet the base class did not accept stores and records nothing.
    if (result() == Accepted) {
        options_->ApplySettings();
    }
}

bool ShowHpglImportOptions(CAM_SETTINGS& settings, QWidget* parent) {
    CHpglImportSheet sheet(settings, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace kv
