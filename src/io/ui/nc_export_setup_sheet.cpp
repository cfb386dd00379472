/*
 * Builds a tabbed sheet of NC export settings, mostly from tables: a PAGE_CONTROL entry ties a
 * widget to a byte, a bit or a length of the settings, and CSettingsPage loads, checks and stores
 * it. Several pages share bytes of the NC export block. That works because a page copies its
 * values when it is built and on OK writes back just those that changed, into the byte as it then
 * stands. Two subclasses go further: one adds M command fields with their own load and store, the
 * other regroups rows. Both find rows by number, so the order of the table entries matters.
 */
#include "io/ui/nc_export_setup_sheet.hpp"

#include "foundation/containers/little_endian.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "io/ui/drill_format_page.hpp"
#include "io/ui/settings_page.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <string>

namespace kv {

namespace {

using enum PageControlKind;
namespace ncx = settings::nc_export;

// An offset within the NC export block. Its bits are spread over three pages: 0x01, 0x02 and 0x10
// on Options, 0x40 and 0x80 on Excellon Options, 0x20 on Sieb + Meyer Options. A check here
// therefore needs its mask; without one it would overwrite the bits of the other pages.
constexpr std::size_t kNcOptionBitsByte = settings::kDrillExportOptionsByte;

// A check box over bits of the NC export block.
PAGE_CONTROL NcCheck(const char* name, const char* text, std::size_t offset, std::uint8_t mask = 0,
                     int setWhen = 1) {
    // With mask 0 the check owns the whole byte: a nonzero byte shows as checked, and a change
    // stores 1 or 0. With a mask it owns those bits alone, and setWhen is the state of the check
    // that sets them.
    return {.kind = kCheck,
            .name = name,
            .title = "",
            .texts = {text},
            .offset = offset,
            .mask = mask,
            .setWhen = setWhen,
            .area = PageFieldArea::kNcExport};
}

// The "Omitted", "For all paths", "Only for last path" group of a byte of
// the block.
PAGE_CONTROL NcPathsRadio(const char* name, const char* title, std::size_t offset) {
    // Three choices do not fit in one bit, so no mask is given and the byte holds the button's
    // index, 0 to 2.
    return {.kind = kRadio,
            .name = name,
            .title = title,
            .texts = {"Omitted", "For all paths", "Only for last path"},
            .offset = offset,
            .area = PageFieldArea::kNcExport};
}

// Below the zero-set check at `row`: what the offset is taken from.
void AddZeroSetNote(QWidget& page, int row, const char* format, CURSOR_POSITION cursor) {
    // A control takes one item of the page's layout, so `row` is its position in the table as long
    // as nothing was inserted above it. The note moves the later rows down by one.
    PageLayout(page).insertWidget(
        row + 1, new QLabel(QString::fromUtf8(format).arg(CursorPositionText(cursor))));
}

std::vector<PAGE_CONTROL> NcDrillOptionControls() {
    return {
        NcCheck("bothXY", "&Both X and Y in each block", kNcOptionBitsByte, 0x02),
        NcCheck("stepRepeat", "Step &And Repeat codes", kNcOptionBitsByte, 0x10),
        NcCheck("toolParameters", "&Tool parameters header/trailer", kNcOptionBitsByte, 0x01),
    };
}

// Two entries are inverted by setWhen 0. Bit 0x01 of the format byte selects button 0, "Format 1",
// when set and button 1 when clear. Bit 0x80 of the option byte set means unchecked: 0xC0 shows
// "repeatBlocks" off and "unitLine" on, and ticking the former leaves 0x40.
std::vector<PAGE_CONTROL> NcExcellonControls() {
    return {
        {.kind = kRadio,
         .name = "excellonFormat",
         .title = "",
         .texts = {"Format 1", "Format 2"},
         .offset = ncx::kExcellonFormat1,
         .mask = 0x01,
         .setWhen = 0,
         .area = PageFieldArea::kNcExport},
        NcCheck("excellonZeroSet", "Offset (&Zero Set)", ncx::kZeroSet),
        NcCheck("repeatBlocks", "&R Repeat Blocks (for step and repeat)", kNcOptionBitsByte, 0x80,
                0),
        NcCheck("unitLine", "&INCH/METRIC line", kNcOptionBitsByte, 0x40),
        NcCheck("omitDigitPattern", "Omit m.n (00.000...)", ncx::kOmitDigitPattern),
        NcCheck("modeCodes", "G&90/G91 and M71/M72", ncx::kModeCodes),
        NcCheck("excellonParameters", "&F, S, B, H, Z parameters, if present", ncx::kParamFlags,
                0x02),
        NcPathsRadio("m16", "M16", ncx::kExcellonM16),
    };
}

// The zero set byte and bit 0x02 of the parameter flags are also on the Excellon page. If one page
// changes such a value and the other does not, the change survives, since the untouched page does
// not write it. The first two entries must stay in place, as CExportSamOptions inserts its note
// and its group by row.
std::vector<PAGE_CONTROL> NcSiebMeyerControls() {
    return {
        NcCheck("smZeroSet", "Offset (&Zero Set)", ncx::kZeroSet),
        NcCheck("timeStamp", "Time stamp &header", kNcOptionBitsByte, 0x20),
        NcCheck("smParameters", "&F, S, R, N parameters, if present", ncx::kParamFlags, 0x02),
        NcCheck("negativeRoutTools", "&Rout tool diameters as negative numbers",
                ncx::kNegativeRoutTools),
        NcCheck("integerTableFeed", "Table feed (F) as &integer", ncx::kIntegerTableFeed),
        NcPathsRadio("g11", "G11", ncx::kSiebMeyerG11),
    };
}

// An extra M command of the block: shown in decimal, empty for 0; the text's
// leading integer is stored, 0 when it has none.
struct M_COMMAND_EDIT {
    // Where the four-byte little-endian value starts in the NC export block.
    std::size_t offset;
    std::int32_t value = 0;
    // The value as loaded; OnOK writes the command only if `value` has come to differ from it.
    std::int32_t copied = 0;
    QLineEdit* edit = nullptr;
};

// "Sieb + Meyer Options".
class CExportSamOptions : public CSettingsPage {
public:
    CExportSamOptions(CAM_SETTINGS& settings, CURSOR_POSITION cursor)
        : CSettingsPage("Sieb + Meyer Options", settings, NcSiebMeyerControls()) {
        AddZeroSetNote(*this, 0, "M49,FA from cursor: %1", cursor);
        auto* group = new QGroupBox(QStringLiteral("Extra M Commands"));
        auto* form = new QFormLayout(group);
        const char* labels[] = {"At To&p:", "At B&ottom:"};
        const char* names[] = {"topMCode", "bottomMCode"};
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            M_COMMAND_EDIT& command = commands_[i];
            command.value = static_cast<std::int32_t>(LoadLe32(Block().data() + command.offset));
            command.copied = command.value;
            command.edit = new QLineEdit;
            command.edit->setObjectName(QString::fromUtf8(names[i]));
            form->addRow(QString::fromUtf8(labels[i]), command.edit);
        }
        // Row 0 is the zero set check, row 1 its note and row 2 the time stamp check, so the group
        // goes in at row 3. This count holds only because the note was inserted first.
        constexpr int kBelowTimeStamp = 3;
        PageLayout(*this).insertWidget(kBelowTimeStamp, group);
    }

    // The base class stores the controls of the table. The M commands are not in that table, so
    // they are compared and written here, and an unchanged one leaves its four bytes alone.
    void OnOK() override {
        CSettingsPage::OnOK();
        for (const M_COMMAND_EDIT& command : commands_) {
            if (command.value != command.copied) {
                StoreLe32(Block().data() + command.offset,
                          static_cast<std::uint32_t>(command.value));
            }
        }
    }

protected:
    // An empty field stands for 0 in both directions, so showing and reading back an untouched 0
    // gives no change to store.
    void DoDataExchange(DialogExchange& exchange) override {
        CSettingsPage::DoDataExchange(exchange);
        for (M_COMMAND_EDIT& command : commands_) {
            if (exchange.Saving()) {
                command.value = LeadingInt(command.edit->text().toStdString());
            } else {
                command.edit->setText(command.value == 0 ? QString()
                                                         : QString::number(command.value));
            }
        }
    }

private:
    std::span<std::uint8_t, kNcExportFormatSize> Block() const {
        return Settings().NcExportFormat();
    }

    // The order must match the labels and names in the constructor. The edits stay null until its
    // body has run, and DoDataExchange dereferences them.
    std::array<M_COMMAND_EDIT, 2> commands_{{{ncx::kTopMCode}, {ncx::kBottomMCode}}};
};

// Entries 2 to 5 must stay together, since CDlgExportRoutOptions moves those rows into its group
// by position. The checks and the radio group share one option byte through separate masks, except
// for the table feed, which is a bit of the NC export block. Quadrant arcs are inverted: bit 0x08
// set shows the box unchecked.
std::vector<PAGE_CONTROL> NcRoutControls() {
    const std::size_t rout = settings::kRoutExportOptions.offset;
    return {
        {kRadio,
         "compensated",
         "Compensated Paths",
         {"Output using &G41 or G42", "Output in &displaced location (G40)"},
         rout,
         0x01},
        {kCheck, "plungeMidEdge", "", {"Relocate plunge from &vertex to mid-edge"}, rout, 0x04},
        {kCheck, "arcsToChords", "", {"&Convert arcs to chords"}, rout, 0x02},
        {kCheck,
         "onlySmallArcs",
         "",
         {"Only when arc radius is smaller than tool radius"},
         rout,
         0x20},
        {kLengthEdit, "sagitta", "&Sagitta:", {}, settings::kRoutSagitta.offset},
        {kCheck, "quadrantArcs", "", {"Generate &quadrant arcs only"}, rout, 0x08, 0},
        NcCheck("tableFeed", "Table &Feed (F)", ncx::kParamFlags, 0x04),
        {kCheck, "gEveryBlock", "", {"G in every block"}, rout, 0x10},
    };
}

// "Rout Options": the group "Arcs" holds the chord conversion, its sagitta
// and the quadrant arcs.
class CDlgExportRoutOptions : public CSettingsPage {
public:
    explicit CDlgExportRoutOptions(CAM_SETTINGS& settings)
        : CSettingsPage("Rout Options", settings, NcRoutControls()) {
        constexpr int kArcsFirst = 2;
        constexpr int kArcsCount = 4;
        QVBoxLayout& layout = PageLayout(*this);
        auto* group = new QGroupBox(QStringLiteral("Arcs"));
        auto* arcs = new QVBoxLayout(group);
        for (int i = 0; i < kArcsCount; ++i) {
            // Taking a row out moves the next one to the same index, so four takes at index 2
            // remove the original rows 2, 3, 4 and 5.
            QLayoutItem* item = layout.takeAt(kArcsFirst);
            // The sagitta's label and field form a nested layout, which is itself the layout item.
            // It is handed over whole and must not be deleted.
            if (QLayout* row = item->layout()) {
                arcs->addLayout(row);
            } else {
                arcs->addWidget(item->widget());
                // For a widget the item is just a wrapper that takeAt leaves to the caller;
                // deleting it does not delete the widget.
                delete item;
            }
        }
        // Index 2 now holds the table feed check, so the group lands where the arc rows were.
        layout.insertWidget(kArcsFirst, group);
    }
};

} // namespace

CNCExportSetupSheet::CNCExportSetupSheet(CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                                         CURSOR_POSITION cursor, QWidget* parent)
    : CPropertySheet("Export NC Setup", parent) {
    AddPage(new CDrillFormat(settings, DrillFormatUse::kExport, true));
    AddPage(new COriginPage(options, cursor));
    AddPage(new CSettingsPage("Options", settings, NcDrillOptionControls()));
    auto* excellon = new CSettingsPage("Excellon Options", settings, NcExcellonControls());
    // Row 0 is the format radio group and row 1 the zero set check, so the note becomes row 2.
    AddZeroSetNote(*excellon, 1, "G93 from cursor: %1", cursor);
    AddPage(excellon);
    AddPage(new CExportSamOptions(settings, cursor));
    AddPage(new CDlgExportRoutOptions(settings));
    // Six tabs: the sheet widens to show every one.
    findChild<QTabWidget*>()->setUsesScrollButtons(false);
}

// The base class may return without having accepted, so result() decides whether the statement is
// recorded. A sheet that stays open records nothing.
void CNCExportSetupSheet::accept() {
    CPropertySheet::accept();
    if (result() == Accepted) {
        FileService().RecordMacroStatementCode(kMacroNcExportOptions, {});
    }
}

bool RunNCExportSetupSheet(QWidget* parent, CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                           CURSOR_POSITION cursor) {
    CNCExportSetupSheet sheet(settings, options, cursor, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace kv
