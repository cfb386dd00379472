/*
 * Offers two commands that turn drawn pads in the selection into flashes: one asks for the
 * parameters in a dialog, the other runs at once with the saved ones. The dialog edits a
 * DRAWN_PAD_SETTINGS struct by reference: its constructor builds the controls and loads them, and
 * the saving exchange checks the fields and writes them back. The command gives it a local copy,
 * which is stored in the settings and used for the run once OK has been pressed.
 */
#include "edit/ui/draw_to_flash_dialog.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/ui/dcode_choosers.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

namespace kv {

namespace {

// Limits for the first new D code, both ends included. In Gerber data, apertures are numbered from
// D10 up.
constexpr int kLeastStartDCode = 10;
constexpr int kHighestStartDCode = 99999;

// The saved guide layer, else the first shown one on board layers 9..12,
// else on 1..2, else layer 1.
int FirstGuideLayer(int saved, const SET_OF_SMALL_INTS& shown) {
    // A value of 0 or less counts as no saved layer and starts the search.
    if (saved >= 1) {
        return saved;
    }
    // The board number range is the outer loop, so it outranks the layer number: a shown layer 200
    // with board number 10 is taken before a shown layer 1 with board number 1.
    for (const auto& [low, high] : {std::pair{9, 12}, std::pair{1, 2}}) {
        for (int layer = 1; layer <= 255; ++layer) {
            const int board = LayerDesc(layer).cfg.bnum;
            if (shown.IsMember(layer) && board >= low && board <= high) {
                return layer;
            }
        }
    }
    return 1;
}

// A length field exchanged as DIM_UNITS text: checked as a coordinate
// (negative allowed) or a dimension.
void ExchangeLength(DialogExchange& exchange, QLineEdit& field, DIM_UNITS& value, bool coordinate) {
    if (!exchange.Saving()) {
        field.setText(QString::fromStdString(value.Format()));
        return;
    }
    // The text is read once, so what is checked is exactly what is converted. The check comes
    // first, and the value is replaced after it.
    const std::string text = FieldText(field);
    exchange.Prepare(&field);
    if (coordinate) {
        DDV_Coordinate(exchange, text);
    } else {
        DDV_Dimension(exchange, text);
    }
    value = DIM_UNITS(text);
}

} // namespace

// Holds the caller's struct by reference, so the struct has to outlive the dialog.
CDlgDToFGlobal::CDlgDToFGlobal(DRAWN_PAD_SETTINGS& values, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), values_(values),
      standalone_(Named(new QRadioButton(QStringLiteral("&Standalone pads"), this), "standalone")),
      guided_(Named(new QRadioButton(QStringLiteral("&Guided by layer:"), this), "guided")),
      guideLayer_(Named(new CLayersCombo(this), "guideLayer")),
      margin_(Named(new QLineEdit(this), "margin")), minSize_(Named(new QLineEdit(this), "from")),
      maxSize_(Named(new QLineEdit(this), "to")),
      tolerance_(Named(new QLineEdit(this), "tolerance")),
      makeCustom_(Named(
          new QCheckBox(QStringLiteral("Generate custom shapes (&M) when no standard shapes match"),
                        this),
          "makeCustom")),
      allowConcave_(
          Named(new QCheckBox(QStringLiteral("Allow conca&ve custom shapes"), this), "concave")),
      dcodeStart_(Named(new QLineEdit(this), "startAt")),
      resolution_(Named(new QLineEdit(this), "resolution")) {
    setWindowTitle(QStringLiteral("Convert Drawn Pads In Selection"));
    const SET_OF_SMALL_INTS shown = ShownLayersWithData();
    guideLayer_->SetSelectedLayer(FirstGuideLayer(values_.guideLayer, shown));
    guideLayer_->AddLayers(shown);
    // Guided only makes sense with a layer to guide and one to convert.
    if (!shown.HasSeveral()) {
        // Written straight into the caller's struct, before any OK. It must come ahead of the
        // UpdateData call at the end, which picks the checked button from this value.
        values_.method = 0;
    }

    auto* method = new QGroupBox(QStringLiteral("Method Used To Find Drawn Pads"), this);
    auto* methodGrid = new QGridLayout(method);
    methodGrid->addWidget(standalone_, 0, 0);
    methodGrid->addWidget(guided_, 1, 0);
    methodGrid->addWidget(guideLayer_, 1, 1);

    auto* margin = new QGroupBox(QStringLiteral("Margi&n"), this);
    (new QVBoxLayout(margin))->addWidget(margin_);

    auto* range =
        new QGroupBox(QStringLiteral("Convert Pads With Largest Dimension In Range"), this);
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(BuddyLabel("&From:", minSize_, this), 0, 0);
    rangeGrid->addWidget(minSize_, 0, 1);
    rangeGrid->addWidget(BuddyLabel("&To:", maxSize_, this), 0, 2);
    rangeGrid->addWidget(maxSize_, 0, 3);

    auto* tolerance = new QGridLayout;
    tolerance->addWidget(BuddyLabel("T&olerance:", tolerance_, this), 0, 0);
    tolerance->addWidget(tolerance_, 0, 1);
    tolerance->addWidget(new QLabel(QStringLiteral("(shapes will be considered the same if "
                                                   "contours are within \"Tolerance\" of each "
                                                   "other)"),
                                    this),
                         1, 0, 1, 2);

    auto* dcodes = new QGroupBox(QStringLiteral("New Flashed D Codes"), this);
    auto* dcodeGrid = new QGridLayout(dcodes);
    auto* browse = Named(new QPushButton(QStringLiteral("<--- &Browse..."), this), "browse");
    dcodeGrid->addWidget(BuddyLabel("Start &At:", dcodeStart_, this), 0, 0);
    dcodeGrid->addWidget(dcodeStart_, 0, 1);
    dcodeGrid->addWidget(browse, 0, 2);
    // The D code table is fetched at the click and not when the dialog is built. A number chosen
    // this way lands in the edit field and passes the same range check on OK as a typed one.
    connect(browse, &QPushButton::clicked,
            [this] { BrowseDCodeIntoEdit(BoardDCodes(), *dcodeStart_); });

    auto* resolution = new QGridLayout;
    resolution->addWidget(BuddyLabel("&Resolution:", resolution_, this), 0, 0);
    resolution->addWidget(resolution_, 0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(method);
    layout->addWidget(margin);
    layout->addWidget(range);
    layout->addLayout(tolerance);
    layout->addWidget(makeCustom_);
    layout->addWidget(allowConcave_);
    layout->addWidget(dcodes);
    layout->addLayout(resolution);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Loads the controls from the values. It stays last, after the guide layer and the method have
    // been settled.
    UpdateData(false);
}

// The method and the two boxes go through locals and reach the struct at the very end. The lengths
// and the start D code are exchanged with the struct directly, so when a later check fails, the
// earlier fields may already hold new values. The caller therefore passes a copy.
void CDlgDToFGlobal::DoDataExchange(DialogExchange& exchange) {
    int method = values_.method;
    DDX_Radio(exchange, {standalone_, guided_}, method);
    bool makeCustom = (values_.options & kDrawnPadsMakeCustom) != 0;
    bool allowConcave = (values_.options & kDrawnPadsAllowConcave) != 0;
    DDX_Check(exchange, *makeCustom_, makeCustom);
    DDX_Check(exchange, *allowConcave_, allowConcave);
    // The margin is the one length checked as a coordinate, so it may be negative; the others are
    // checked as dimensions.
    ExchangeLength(exchange, *margin_, values_.margin, true);
    ExchangeLength(exchange, *minSize_, values_.minSize, false);
    ExchangeLength(exchange, *maxSize_, values_.maxSize, false);
    ExchangeLength(exchange, *tolerance_, values_.tolerance, false);
    DDX_IntInRange(exchange, *dcodeStart_, values_.dcodeStart, kLeastStartDCode,
                   kHighestStartDCode);
    ExchangeLength(exchange, *resolution_, values_.resolution, false);
    if (!exchange.Saving()) {
        return;
    }
    // Compared as converted numbers, because as text "9" would sort after "10". Equal limits pass
    // and select a single size. Both fields must have been exchanged before this point.
    if (values_.minSize.ToDatabase() > values_.maxSize.ToDatabase()) {
        DDX_FailWithMessage(exchange, minSize_,
                            "'Smallest' must to be smaller or equal to 'Largest'");
    }
    values_.method = static_cast<std::int8_t>(method);
    values_.guideLayer = guideLayer_->SelectedLayer();
    // The byte is built from the two boxes alone, so any other bit comes out as 0.
    values_.options = static_cast<std::uint8_t>((makeCustom ? kDrawnPadsMakeCustom : 0) |
                                                (allowConcave ? kDrawnPadsAllowConcave : 0));
}

namespace {

void ConvertByDialog(QWidget* parent) {
    // A working copy: on Cancel it is dropped and the saved values stay as they were.
    DRAWN_PAD_SETTINGS values = ReadDrawnPadSettings(CamSettings(), RememberedOptions());
    CDlgDToFGlobal dialog(values, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Stored before the run, so that the command without a dialog finds these values next time.
    StoreDrawnPadSettings(values, CamSettings(), RememberedOptions());
    ConvertDrawnPadsInSelection(DrawnPadRunOptions(values, true));
}

void AddDrawToFlashCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdConvertDrawnPadsGlobal,
                      {[parent] { ConvertByDialog(parent); }, SelectionShown, {}});
    commands.SetHooks(kCmdConvertDrawnPadsSaved,
                      {[] {
                           // The settings are read when the command runs, not when it is
                           // installed, so it uses what the dialog stored last. The false marks
                           // the run without a dialog, where the other command passes true.
                           ConvertDrawnPadsInSelection(DrawnPadRunOptions(
                               ReadDrawnPadSettings(CamSettings(), RememberedOptions()), false));
                       },
                       SelectionShown,
                       {}});
}

} // namespace

void InstallDrawToFlashCommands() {
    // Hands over the function that fills a command table; the hooks are set when that function is
    // called with a table and a parent widget.
    AddCommandExtension(AddDrawToFlashCommands);
}

} // namespace kv
