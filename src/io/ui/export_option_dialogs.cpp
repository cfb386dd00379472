/*
 * Provides the small option dialogs behind the export commands. Most are control tables given to a
 * settings dialog, which moves values between the widgets and the settings bytes at the given
 * offsets. Two need code of their own: DPF, whose unit codes have a gap and so cannot equal the
 * button index, and HPGL, whose pad mode lives in the export options instead of the settings.
 * Changes are meant to reach their target on OK, so callers read the values after the dialog has
 * closed.
 */
#include "io/ui/export_option_dialogs.hpp"

#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

using enum PageControlKind;

constexpr std::size_t kDpfUnits = settings::kDpfUnits.offset;
constexpr std::size_t kDpfFlags = settings::kDpfOptions.offset;
// The DPF units codes of the three buttons: inch, mil, mm.
constexpr std::array<std::uint8_t, 3> kDpfUnitCodes = {0, 1, 3};

// The two boxes share one byte and differ only in their mask.
std::vector<PAGE_CONTROL> DpfControls() {
    return {
        {kCheck, "netlistInfo", "", {"Include &netlist info"}, kDpfFlags, kDpfNetlistInfo},
        {kCheck,
         "forceDpf",
         "",
         {"&Force \".dpf\" extension for output files"},
         kDpfFlags,
         kDpfForceExtension},
    };
}

// The DPF page: its units group maps three buttons onto the codes 0, 1, 3.
class CDpfOptionsPage : public CSettingsPage {
public:
    // Turns the stored code into a button index by capping it at 2: 0 and 1 stay, 3 becomes 2, the
    // MM button. A stored 2 has no button of its own and shows as MM too.
    explicit CDpfOptionsPage(CAM_SETTINGS& settings)
        : CSettingsPage("DPF Export Options", settings, DpfControls()),
          units_(std::min<int>(settings.U8(kDpfUnits), 2)) {
        const char* texts[] = {"&Inch", "MI&L", "&MM"};
        // The cast relies on the base page using a QVBoxLayout; row 0 puts the units above the
        // check boxes.
        static_cast<QVBoxLayout*>(layout())->insertWidget(
            0, MakeRadioGroup("Units", "units", texts, buttons_));
    }

    void OnOK() override {
        CSettingsPage::OnOK();
        // Turns the index back into the code, so MM, index 2, is stored as 3. Storing the index
        // itself would give a code outside the table.
        Settings().SetU8(kDpfUnits, kDpfUnitCodes[static_cast<std::size_t>(units_)]);
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        CSettingsPage::DoDataExchange(exchange);
        int units = units_;
        DDX_Radio(exchange, std::span<QRadioButton* const>(buttons_), units);
        // With no button checked the exchange gives a negative index, which must not reach
        // kDpfUnitCodes as a subscript.
        units_ = units >= 0 ? units : units_;
    }

private:
    // Index of the button, not the DPF units code.
    int units_;
    std::array<QRadioButton*, 3> buttons_{};
};

// The pads box is worded the opposite way to its setting, which says that no pads are added. A
// ticked box therefore has to leave the bit clear, and the entry carries the extra values 0x01 and
// 0 for that.
std::vector<PAGE_CONTROL> DxfControls() {
    return {
        {kCheck,
         "allAsPolygons",
         "",
         {"Export all data as &polygons"},
         settings::kDxfExportAsPolygons.offset},
        {kRadio,
         "polygonsAs",
         "Polygons Exported As",
         {"&Filled (HATCH)", "&Outlines only (LWPOLYLINE)"},
         settings::kDxfExportOutlinesOnly.offset},
        {kCheck,
         "padsAtEnds",
         "",
         {"Add pads at trace &ends"},
         settings::kDxfExportNoTraceEndPads.offset,
         0x01,
         0},
        {kCheck,
         "roundPadsAsCircle",
         "",
         {"Export round pads as &CIRCLE"},
         settings::kDxfExportRoundPadsAsCircle.offset},
        {kCheck,
         "chainedTraces",
         "",
         {"Export chained traces as one polyline"},
         settings::kDxfExportChainTraces.offset},
    };
}

constexpr std::size_t kOdbPanelWidth = settings::kOdbPanelWidth.offset;
constexpr std::size_t kOdbPanelHeight = settings::kOdbPanelHeight.offset;
constexpr std::size_t kOdbNPadsAsHoles = settings::kOdbNPadsAsHoles.offset;
constexpr std::size_t kGdsSagitta = settings::kGdsSagitta.offset;

// The panel sizes are dimensions with units of their own, converted to inches at export. The first
// N pads button means holes although its index is 0, and the export takes a zero setting as round,
// so this entry also carries the extra values.
std::vector<PAGE_CONTROL> OdbControls() {
    return {
        {kDimensionEdit, "panelWidth", "\"panel_size\" attribute: &Width:", {}, kOdbPanelWidth},
        {kDimensionEdit, "panelHeight", "&Height:", {}, kOdbPanelHeight},
        {kRadio, "nPadsAs", "Export N pads as", {"ho&le", "&round"}, kOdbNPadsAsHoles, 0x01, 0},
    };
}

std::vector<PAGE_CONTROL> GdsExportControls() {
    return {
        {kLengthEdit, "sagitta", "Arc to Chords Conversion: &Sagitta:", {}, kGdsSagitta},
    };
}

} // namespace

CDlgHPGLExportOptions::CDlgHPGLExportOptions(EXPORT_OPTIONS& options, QWidget* parent)
    : ExchangeDialog(parent), options_(options), padMode_(options.cutterPadMode) {
    setWindowTitle(QStringLiteral("HPGL Export Options"));
    auto* layout = new QVBoxLayout(this);
    const char* texts[] = {"Do &not output pads", "Output pads as &Pen Down",
                           "Output pads as &circles"};
    layout->addWidget(MakeRadioGroup("Pads", "pads", texts, pads_));
    layout->addWidget(MakeDialogOkCancel(*this));
    // Sets the buttons from padMode_, so it has to follow MakeRadioGroup, which fills pads_.
    UpdateData(false);
}

void CDlgHPGLExportOptions::DoDataExchange(DialogExchange& exchange) {
    int mode = padMode_;
    DDX_Radio(exchange, std::span<QRadioButton* const>(pads_), mode);
    padMode_ = mode >= 0 ? mode : padMode_;
}

void CDlgHPGLExportOptions::accept() {
    // If the exchange fails, the dialog stays open and the options are untouched. The button index
    // is cast directly, so the button order has to match CutterPadMode.
    if (UpdateData(true)) {
        options_.cutterPadMode = static_cast<CutterPadMode>(padMode_);
        QDialog::accept();
    }
}

CDlgDPFExportOptions::CDlgDPFExportOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("DPF Export Options", new CDpfOptionsPage(settings), parent) {}

CDlgDXFExportOptions::CDlgDXFExportOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("DXF Export Options", settings, DxfControls(), parent) {
    // Appended at the end of the page, which places the note below the chained traces box, the
    // last entry of the table.
    Page().layout()->addWidget(new QLabel(QStringLiteral("(for rounded ends)")));
}

SarveticOptionsDlg::SarveticOptionsDlg(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Export ODB++ Options", settings, OdbControls(), parent) {}

CGDSExportOptions::CGDSExportOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Export GDS-TXT Options", settings, GdsExportControls(), parent) {}

} // namespace kv
