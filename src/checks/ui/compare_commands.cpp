/*
 * Lets the user compare two groups of layers and then show or save the differences found. The
 * dialog proposes the two groups, takes the other values from the CAM settings and, when its
 * fields pass the checks, writes those values back and keeps the parsed layers for the request.
 * The commands at the end tie the dialog, the navigator and the file dialog to the menu. Their
 * shared state is the current job's compare markers: Show Differences and Save Differences depend
 * on them being present.
 */
#include "checks/ui/compare_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/compare/layer_compare.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigate/navigator_state.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Shown layers that hold elements.
bool IsShownWithData(int layer) {
    return IsLayerShown(layer) && LayerHasData(layer);
}

// Two groups of shown layers split by an empty layer, else the first two
// shown layers, else "1" and "2".
std::pair<std::string, std::string> ProposedLayerSets() {
    // The first loop finds the highest shown layer with data, the second walks down through the
    // filled block below it to the first empty layer. With data on shown layers 1, 2, 4 and 5 it
    // goes from 5 to 3, which gives 1 and 2 against 4 and 5.
    int layer = HighestUsedLayer();
    while (layer > 0 && !IsShownWithData(layer)) {
        --layer;
    }
    // Visibility is not asked here: a hidden layer that holds data does not split the groups.
    while (layer > 0 && LayerHasData(layer)) {
        --layer;
    }
    SET_OF_SMALL_INTS below;
    SET_OF_SMALL_INTS above;
    for (int l = 1; l <= HighestUsedLayer(); ++l) {
        // Layer 0 means that no gap was found, and both sets then stay empty. The gap layer itself
        // holds no data, so it enters neither set.
        if (IsShownWithData(l) && layer > 0) {
            (l < layer ? below : above).Set(l, true);
        }
    }
    if (below.HasAny() && above.HasAny()) {
        return {below.ToText(), above.ToText()};
    }
    // Reached without a gap or with nothing shown below it. Shown layers 1, 2 and 3 in one block
    // give "1" and "2"; a single shown layer is not enough and leads to the fixed pair.
    std::vector<int> shown;
    for (int l = 1; l <= HighestUsedLayer() && shown.size() < 2; ++l) {
        if (IsShownWithData(l)) {
            shown.push_back(l);
        }
    }
    if (shown.size() == 2) {
        return {std::to_string(shown[0]), std::to_string(shown[1])};
    }
    return {"1", "2"};
}

// Holds the compare settings as plain values between the controls and the CAM settings. The layer
// texts are proposed anew for each dialog and are not stored, while options, stop count and
// tolerance are.
class CCompareLayersDlg final : public ExchangeDialog {
public:
    explicit CCompareLayersDlg(QWidget* parent)
        : ExchangeDialog(parent), first_(new QLineEdit(this)), second_(new QLineEdit(this)),
          frame_(new QCheckBox(QStringLiteral("Check only inside &Reference Frame"), this)),
          stopAfter_(new QLineEdit(this)), tolerance_(new QLineEdit(this)) {
        setWindowTitle(QStringLiteral("Compare Layers"));
        const CAM_SETTINGS& s = CamSettings();
        options_ = s.Get(settings::kCompareOptions);
        stopCount_ = s.Get(settings::kCompareStopAfter);
        toleranceText_ = s.Get(settings::kCompareTolerance).Format();
        const auto [a, b] = ProposedLayerSets();
        first_->setText(QString::fromStdString(a));
        second_->setText(QString::fromStdString(b));
        first_->setObjectName(QStringLiteral("first"));
        second_->setObjectName(QStringLiteral("second"));
        frame_->setObjectName(QStringLiteral("frame"));
        stopAfter_->setObjectName(QStringLiteral("stopAfter"));
        tolerance_->setObjectName(QStringLiteral("tolerance"));

        auto* layers = new QGroupBox(QStringLiteral("&Layers To Compare"), this);
        auto* layerRows = new QVBoxLayout(layers);
        layerRows->addLayout(LayerRow(first_, "chooseFirst"));
        layerRows->addLayout(LayerRow(second_, "chooseSecond"));
        layerRows->addWidget(
            new QLabel(QStringLiteral("(You can enter one or more layers)"), this));

        auto* methods = new QGroupBox(QStringLiteral("Comparison Method"), this);
        auto* methodRows = new QVBoxLayout(methods);
        // A button's place in this list is the number that DoDataExchange casts to CompareMethod,
        // so the order must match that enum.
        for (const char* text : {"&Element by element", "&Copper area", "R&aster"}) {
            auto* button = new QRadioButton(QString::fromUtf8(text), methods);
            methodRows->addWidget(button);
            methodButtons_.push_back(button);
        }
        auto* fields = new QFormLayout;
        auto* stopRow = new QHBoxLayout;
        stopRow->addWidget(stopAfter_);
        stopRow->addWidget(new QLabel(QStringLiteral("errors"), this));
        auto* stopLabel = new QLabel(QStringLiteral("&Stop after"), this);
        stopLabel->setBuddy(stopAfter_);
        fields->addRow(stopLabel, stopRow);
        auto* toleranceLabel = new QLabel(QStringLiteral("&Tolerance:"), this);
        toleranceLabel->setBuddy(tolerance_);
        fields->addRow(toleranceLabel, tolerance_);

        auto* note =
            new QLabel(QStringLiteral("Note: the Raster method stops after the first error "
                                      "found. Best for checking layers that are expected "
                                      "to be the same."),
                       this);
        note->setWordWrap(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(layers);
        layout->addWidget(frame_);
        layout->addLayout(fields);
        layout->addWidget(methods);
        layout->addWidget(note);
        layout->addWidget(MakeDialogOkCancel(*this));
        // Fills the controls from the values read above. It has to come after the radio buttons
        // are in methodButtons_, because the exchange selects one of them by index.
        UpdateData(false);
        first_->setFocus();
        first_->selectAll();
    }

    // Meaningful after the dialog was accepted: a_ and b_ are empty until a saving exchange has
    // parsed them, and the tolerance text has by then been checked to be a length of zero or more.
    COMPARE_REQUEST Request() const {
        return {a_, b_, options_, stopCount_, DIM_UNITS(toleranceText_).ToDatabaseSize()};
    }

protected:
    // Runs in both directions. Loading ends at the early return, after the frame box, method, stop
    // count and tolerance are shown; saving goes on to check the layers and the tolerance and to
    // store the settings.
    void DoDataExchange(DialogExchange& exchange) override {
        bool frame = (options_ & kCompareInsideFrame) != 0;
        int method = static_cast<int>(CompareMethodOf(options_));
        std::string tolerance = toleranceText_;
        if (!exchange.Saving()) {
            tolerance_->setText(QString::fromStdString(tolerance));
        }
        DDX_Check(exchange, *frame_, frame);
        DDX_Radio(exchange, methodButtons_, method);
        // The range starts at 0, so the negative count that means no limit in the script methods
        // cannot be entered here.
        DDX_IntInRange(exchange, *stopAfter_, stopCount_, 0, 100000);
        if (!exchange.Saving()) {
            return;
        }
        a_ = ParsedLayers(exchange, *first_);
        b_ = ParsedLayers(exchange, *second_);
        // One shared layer is enough to refuse the input: 1 and 2 against 2 and 3 fails because of
        // layer 2.
        if (a_.Intersects(b_)) {
            exchange.Fail(first_, "Layers to compare must be different");
        }
        // DDV_Dimension gets the text but no control, so the field is handed to the exchange
        // beforehand.
        exchange.Prepare(tolerance_);
        tolerance = tolerance_->text().toStdString();
        DDV_Dimension(exchange, tolerance);
        // A text that reads as no length at all is refused too, not compared with -1.
        if (DIM_UNITS(tolerance).ToDatabaseSize() < 0) {
            exchange.Fail(tolerance_, DimensionRefusal(ParseNumberText(tolerance)));
        }
        toleranceText_ = tolerance;
        // Changes the frame bit and the method and carries the remaining option bits over from the
        // stored value.
        options_ =
            WithCompareMethod(static_cast<std::uint8_t>(frame ? options_ | kCompareInsideFrame
                                                              : options_ & ~kCompareInsideFrame),
                              static_cast<CompareMethod>(method));
        // Stored during the exchange, not when the comparison runs, and after the checks above.
        // The next dialog starts from these values.
        CAM_SETTINGS& s = CamSettings();
        s.Set(settings::kCompareOptions, options_);
        s.Set(settings::kCompareStopAfter, stopCount_);
        s.Set(settings::kCompareTolerance, DIM_UNITS(toleranceText_));
    }

private:
    QHBoxLayout* LayerRow(QLineEdit* edit, const char* buttonName) {
        auto* row = new QHBoxLayout;
        auto* choose = new QPushButton(QStringLiteral("<"), this);
        choose->setObjectName(QString::fromUtf8(buttonName));
        // The lambda keeps the pointer to the row's field. The field is a child of the dialog,
        // which is also the receiver, so the connection ends with them.
        connect(choose, &QPushButton::clicked, this, [this, edit] { ChooseInto(*edit); });
        row->addWidget(edit);
        row->addWidget(choose);
        return row;
    }

    // Starts the layer list with what the field holds at the moment. Cancel leaves the typed text
    // alone, while OK replaces it with the set's own spelling.
    void ChooseInto(QLineEdit& edit) {
        SET_OF_SMALL_INTS layers;
        ParseLayerList(layers, edit.text().toStdString().c_str());
        CLayersListDialog dialog(&layers, kListAllLayers, "Layers", 0, nullptr, {}, this);
        if (dialog.exec() == QDialog::Accepted) {
            edit.setText(QString::fromStdString(layers.ToText()));
        }
    }

    // Parses twice: the first pass, inside DDV_LayerList, checks the text and the second fills the
    // set that is returned.
    static SET_OF_SMALL_INTS ParsedLayers(DialogExchange& exchange, QLineEdit& edit) {
        const std::string text = edit.text().toStdString();
        exchange.Prepare(&edit);
        DDV_LayerList(exchange, text, ParseLayerList);
        SET_OF_SMALL_INTS layers;
        ParseLayerList(layers, text.c_str());
        return layers;
    }

    QLineEdit* first_;
    QLineEdit* second_;
    QCheckBox* frame_;
    QLineEdit* stopAfter_;
    QLineEdit* tolerance_;
    std::vector<QRadioButton*> methodButtons_;
    // The constructor replaces this 0 and the 50 below with the stored settings.
    std::uint8_t options_ = 0;
    int stopCount_ = 50;
    std::string toleranceText_;
    SET_OF_SMALL_INTS a_;
    SET_OF_SMALL_INTS b_;
};

void FindDifferences(QWidget* parent) {
    CCompareLayersDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Created after the dialog has closed, so the wait cursor covers the comparison and not the
    // user's input.
    const WaitCursorScope wait;
    CompareLayerSets(CurrentJob(), dialog.Request());
}

void SaveDifferences(QWidget* parent) {
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.title = "Difference Markers File";
    setup.defaultExtension = "txt";
    setup.filter = BuildFileDialogFilter(kAllFilesFirst, {{"Text Files", "txt"}});
    CCustomFileDialog dialog(setup, parent);
    // An accepted dialog without a path is treated like Cancel, since front() on an empty list is
    // undefined.
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    SaveDifferenceMarkers(CurrentJob(), dialog.Paths().front());
}

bool CompareMarkersShown() {
    return HasCompareMarkers(CurrentJob());
}

} // namespace

// The hooks keep the parent pointer for later calls, so the widget must live as long as the
// commands can be invoked.
void AddCompareCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdCompareFindDifferences, {[parent] { FindDifferences(parent); }, {}, {}});
    commands.SetHooks(kCmdCompareShowDifferences,
                      {[] {
                           view::ShowMarkersNavigator(view::TheNavigator(), true,
                                                      view::kNavigatorLayerCompare, nullptr,
                                                      nullptr);
                       },
                       CompareMarkersShown,
                       {}});
    commands.SetHooks(kCmdCompareSaveDifferences,
                      {[parent] { SaveDifferences(parent); }, CompareMarkersShown, {}});
    // Needs no dialog, as the layers are paired by name, and has no condition attached.
    commands.SetHooks(kCmdCompareByLayerName, {[] {
                                                   const WaitCursorScope wait;
                                                   CompareLayersByName(CurrentJob());
                                               },
                                               {},
                                               {}});
}

} // namespace kv
