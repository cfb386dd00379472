/*
 * Builds the three-page drill import options sheet and, once OK has gone through, records what was
 * stored as two macro statements. The pages edit the settings directly through their control
 * tables. Both statements are made from those settings, so they can be recorded only after the
 * base class has stored the pages.
 */
#include "io/ui/drill_import_sheet.hpp"

#include "foundation/files/file_services.hpp"
#include "io/options/option_setting_texts.hpp"
#include "io/ui/drill_format_page.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

using enum PageControlKind;

// D codes below 10 are refused. The upper limit of 99999 is beyond 65535, so the value needs more
// than 16 bits.
std::vector<PAGE_CONTROL> DrillOptionsControls() {
    return {
        {.kind = kIntEdit,
         .name = "firstDCode",
         .title = "First New &D Code:",
         .texts = {},
         .offset = settings::kDrillImportFirstDCode.offset,
         .wide = true,
         .low = 10,
         .high = 99999},
        {kCheck,
         "ignoreZeroSet",
         "",
         {"Ignore Zero Set (&G92/G93; M49,FA)"},
         settings::kNcIgnoreZeroSet.offset},
    };
}

std::vector<PAGE_CONTROL> ExcellonControls() {
    return {
        {kRadio,
         "excellonFormat",
         "",
         {"Format&1", "Format&2"},
         settings::kExcellonFormat2.offset,
         0x01},
        {kRadio,
         "blockDelete",
         "Block Delete (\"/\")",
         {"Follow &BLKD command", "&Read in always", "Delete &always"},
         settings::kNcBlockDelete.offset},
        {kRadio,
         "m00",
         "M00",
         {"Treat as &end of program", "&Ignore", "Increment &tool"},
         settings::kExcellonM00.offset},
    };
}

} // namespace

CDrillImportSheet::CDrillImportSheet(CAM_SETTINGS& settings, QWidget* parent)
    : CPropertySheet("Drill Options", parent), settings_(settings) {
    // The language must be shown here: with false, RecordDrillFormat would record nothing.
    format_ = new CDrillFormat(settings, DrillFormatUse::kImport, true);
    AddPage(format_);
    AddPage(new CSettingsPage("Options", settings, DrillOptionsControls()));
    AddPage(new CSettingsPage("Excellon", settings, ExcellonControls()));
}

void CDrillImportSheet::accept() {
    CPropertySheet::accept();
    // The base accept can return without closing the sheet, for instance when a page refuses its
    // input; nothing is recorded then.
    if (result() != Accepted) {
        return;
    }
    format_->RecordDrillFormat();
    FileService().RecordMacroStatementCode(kMacroDrillImportOptions,
                                           {GetDrillImportOptionsText(settings_)});
}

bool ShowDrillImportOptions(CAM_SETTINGS& settings, QWidget* parent) {
    CDrillImportSheet sheet(settings, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace kv
