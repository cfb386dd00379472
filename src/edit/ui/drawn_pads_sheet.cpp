/*
 * Provides the commands for converting drawn pads to flashes by shape: a sheet for a single shape
 * or a whole library, recording without a sheet, and storing or loading shape and parameter files.
 * The sheet's pages share one DRAWN_PADS_SETUP by reference and write to it while their exchange
 * saves, whereas the library page edits the program's library directly. After OK the setup is
 * stored first, then the library conversion or the recording of one shape runs. Commands are
 * wrapped so that the view's current tool ends before they start.
 */
#include "edit/ui/drawn_pads_sheet.hpp"

#include "app/document/job_names.hpp"
#include "app/document/milestones.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/browse_edit.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/list_controls.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "view/input/tool_control.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Limits for the D code typed on the Pad D Code page, both ends included.
constexpr int kLeastPadDCode = 10;
constexpr int kHighestPadDCode = 99999;

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    return Named(new QPushButton(QString::fromUtf8(text), parent), name);
}

} // namespace

COldShapesPage::COldShapesPage(DRAWN_PADS_SETUP& setup, QWidget* parent)
    : CPropertyPage("Old Shapes", parent), setup_(setup), mode_(Named(new QComboBox, "mode")),
      transferLayer_(Named(new CLayersCombo, "transferLayer")) {
    // The position in the list is the mode number itself, so the order of kOldShapesModeNames must
    // match the values of oldShapesMode.
    for (const char* name : kOldShapesModeNames) {
        mode_->addItem(QString::fromLatin1(name));
    }
    // The test accepts whatever number it is given, so no layer is left out for being hidden or
    // empty: shapes may be transferred to a layer that holds nothing yet.
    SET_OF_SMALL_INTS layers([](int) { return true; }, 1);
    transferLayer_->SetSelectedLayer(setup_.transferLayer);
    transferLayer_->AddLayers(layers);
    auto* layout = new QFormLayout(this);
    layout->addRow(mode_);
    auto* label = new QLabel(QStringLiteral("First Old ShapesTransfer &Layer:"));
    label->setBuddy(transferLayer_);
    layout->addRow(label, transferLayer_);
}

void COldShapesPage::DoDataExchange(DialogExchange& exchange) {
    // The mode goes through a local int because the field in the setup is a narrower type than the
    // exchange works with.
    int mode = setup_.oldShapesMode;
    DDX_CBIndex(exchange, *mode_, mode);
    if (exchange.Saving()) {
        // A combo box with nothing selected reports -1, which the clamp turns into mode 0. The
        // layer is held within 1 to 255 in the same way.
        setup_.oldShapesMode = static_cast<std::int8_t>(std::clamp(mode, 0, 3));
        setup_.transferLayer = std::clamp(transferLayer_->SelectedLayer(), 1, 255);
    }
}

CDToFOptionsPage::CDToFOptionsPage(DRAWN_PADS_SETUP& setup, QWidget* parent)
    : CPropertyPage("Options", parent), setup_(setup),
      insideFrame_(
          Named(new QCheckBox(QStringLiteral("Affect only elements inside &Reference Frame")),
                "insideFrame")),
      rotated_(Named(new QCheckBox(QStringLiteral("Find &Old Shapes in rotated orientations")),
                     "rotated")),
      unmodified_(Named(new QRadioButton(QStringLiteral("&Unmodified")), "unmodified")),
      rotatedSame_(Named(new QRadioButton(QStringLiteral("Rotat&ed same as old")), "rotatedSame")),
      filleted_(Named(new QRadioButton(QStringLiteral("&Filleted")), "filleted")),
      outlines_(Named(new QCheckBox(QStringLiteral("&Identify Old Shapes by outlines only")),
                      "outlines")),
      dimensions_(
          Named(new QCheckBox(QStringLiteral("Automatically Set the New D Code &Dimensions")),
                "dimensions")),
      centres_(Named(new QCheckBox(QStringLiteral("Automatically determine shape &centers")),
                     "centres")),
      milestone_(Named(new QCheckBox(QStringLiteral("Save &Milestone file before operation")),
                       "milestone")),
      tolerance_(Named(new QLineEdit, "tolerance")) {
    // The tolerance is kept as text next to the number. After a save the member holds the text as
    // typed, so a later load shows that and not a newly formatted number.
    FormatLengthsToStrings({{&toleranceText_, setup.tolerance}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(insideFrame_);
    layout->addWidget(rotated_);
    auto* insert = new QGroupBox(QStringLiteral("Insert New Shapes"));
    auto* insertLayout = new QVBoxLayout(insert);
    insertLayout->addWidget(unmodified_);
    insertLayout->addWidget(rotatedSame_);
    insertLayout->addWidget(filleted_);
    layout->addWidget(insert);
    layout->addWidget(outlines_);
    layout->addWidget(dimensions_);
    layout->addWidget(centres_);
    layout->addWidget(milestone_);
    auto* tolerance = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Shape size &tolerance:"));
    label->setBuddy(tolerance_);
    tolerance->addRow(label, tolerance_);
    layout->addLayout(tolerance);
    layout->addStretch();
}

void CDToFOptionsPage::DoDataExchange(DialogExchange& exchange) {
    // This byte is shared with the layers page, which gets a pointer to it for the bit
    // kLibraryClearDestination. That is why the bits are set one by one below: building the byte
    // afresh from these boxes would lose that page's choice.
    std::uint8_t& options = setup_.options;
    bool insideFrame = (options & kLibraryInsideFrame) != 0;
    bool rotated = (options & kLibraryRotatedOrientations) != 0;
    bool outlines = (options & kLibraryByOutlines) != 0;
    bool dimensions = (options & kLibrarySetDimensions) != 0;
    bool centres = (options & kLibraryAutoCentres) != 0;
    // Two bits hold a choice of three. Neither bit gives 0, the rotated bit alone gives 1 and both
    // together give 2. The filleted bit without the rotated one counts as 0, because the rotated
    // bit is tested first.
    int insert = (options & kLibraryInsertRotated) == 0    ? 0
                 : (options & kLibraryInsertFilleted) == 0 ? 1
                                                           : 2;
    DDX_Check(exchange, *insideFrame_, insideFrame);
    DDX_Check(exchange, *rotated_, rotated);
    DDX_Radio(exchange, {unmodified_, rotatedSame_, filleted_}, insert);
    DDX_Check(exchange, *outlines_, outlines);
    DDX_Check(exchange, *dimensions_, dimensions);
    DDX_Check(exchange, *centres_, centres);
    // The milestone choice has a bool of its own in the setup, so it is exchanged in place and
    // needs no flag handling on saving.
    DDX_Check(exchange, *milestone_, setup_.saveMilestone);
    if (!exchange.Saving()) {
        tolerance_->setText(QString::fromStdString(toleranceText_));
        return;
    }
    // Read, check, then parse: the tolerance in the setup is replaced from text that has been
    // through the check.
    toleranceText_ = tolerance_->text().toStdString();
    exchange.Prepare(tolerance_);
    DDV_Dimension(exchange, toleranceText_);
    ParseLengthsWithUnits({{&setup_.tolerance, toleranceText_}});
    SetFlag(options, kLibraryInsideFrame, insideFrame);
    SetFlag(options, kLibraryRotatedOrientations, rotated);
    SetFlag(options, kLibraryByOutlines, outlines);
    SetFlag(options, kLibrarySetDimensions, dimensions);
    SetFlag(options, kLibraryAutoCentres, centres);
    // The reverse of the decoding above: choice 1 sets the rotated bit, choice 2 sets both, and
    // choice 0 clears both.
    SetFlag(options, kLibraryInsertRotated, insert != 0);
    SetFlag(options, kLibraryInsertFilleted, insert == 2);
}

CPadDCodePage::CPadDCodePage(DRAWN_PADS_SETUP& setup, QWidget* parent)
    : CPropertyPage("Pad D Code", parent), setup_(setup), dcode_(Named(new QLineEdit, "dcode")),
      thisOne_(Named(new QRadioButton(QStringLiteral("&This one")), "thisOne")),
      firstUnused_(
          Named(new QRadioButton(QStringLiteral("&First unused after this one")), "firstUnused")) {
    auto* layout = new QVBoxLayout(this);
    auto* number = new QFormLayout;
    number->addRow(QStringLiteral("&D Code:"), dcode_);
    layout->addLayout(number);
    auto* use = new QGroupBox(QStringLiteral("D Code to use"));
    auto* useLayout = new QVBoxLayout(use);
    useLayout->addWidget(thisOne_);
    useLayout->addWidget(firstUnused_);
    layout->addWidget(use);
    layout->addStretch();
}

void CPadDCodePage::DoDataExchange(DialogExchange& exchange) {
    // Both values are exchanged through locals, so loading the page leaves the setup untouched.
    int dcode = setup_.dcode;
    DDX_IntInRange(exchange, *dcode_, dcode, kLeastPadDCode, kHighestPadDCode);
    int choice = setup_.useFirstUnused ? 1 : 0;
    DDX_Radio(exchange, {thisOne_, firstUnused_}, choice);
    if (exchange.Saving()) {
        setup_.dcode = dcode;
        setup_.useFirstUnused = choice == 1;
    }
}

// Edits act on the library itself and not on a working copy. They hold from the moment they are
// made, and closing the sheet with Cancel does not undo them.
CDToFShapesPage::CDToFShapesPage(SHAPE_LIBRARY& library, QWidget* parent)
    : CPropertyPage("Library", parent), library_(library),
      list_(Named(new QTreeWidget, "library")) {
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetupListColumns(
        *list_,
        {{"Old Shape or D Code", 17}, {"New Shape or D Code", 17}, {"Active", 7}, {"Count", 7}});
    // Lets the page see the list's key presses and context menu requests before the list does;
    // eventFilter turns them into the same actions as the buttons.
    list_->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ToggleSelected(); });

    auto* old = new QGroupBox(QStringLiteral("Old Shape"));
    auto* oldLayout = new QVBoxLayout(old);
    auto* oldFile = Button("&File", "oldFile", this);
    auto* oldDCode = Button("&D Code", "oldDCode", this);
    oldLayout->addWidget(oldFile);
    oldLayout->addWidget(oldDCode);
    auto* fresh = new QGroupBox(QStringLiteral("New Shape"));
    auto* freshLayout = new QVBoxLayout(fresh);
    auto* newFile = Button("F&ile", "newFile", this);
    auto* newDCode = Button("D &Code", "newDCode", this);
    freshLayout->addWidget(newFile);
    freshLayout->addWidget(newDCode);
    auto* add = Button("&Add", "add", this);
    auto* remove = Button("D&elete", "delete", this);
    auto* active = Button("Ac&tive", "active", this);
    // The first argument picks the old or the new shape, the second a file or a D code, so one
    // method serves the four buttons.
    connect(oldFile, &QPushButton::clicked, this, [this] { SetShapeOfSelected(true, true); });
    connect(oldDCode, &QPushButton::clicked, this, [this] { SetShapeOfSelected(true, false); });
    connect(newFile, &QPushButton::clicked, this, [this] { SetShapeOfSelected(false, true); });
    connect(newDCode, &QPushButton::clicked, this, [this] { SetShapeOfSelected(false, false); });
    connect(add, &QPushButton::clicked, this, [this] { AddEntry(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(active, &QPushButton::clicked, this, [this] { ToggleSelected(); });

    auto* buttons = new QGridLayout;
    buttons->addWidget(old, 0, 0);
    buttons->addWidget(fresh, 0, 1);
    buttons->addWidget(add, 1, 0);
    buttons->addWidget(remove, 1, 1);
    buttons->addWidget(active, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    Fill();
}

// Empty because there is nothing to carry over: the buttons and keys have already changed the
// library.
void CDToFShapesPage::DoDataExchange(DialogExchange& /*exchange*/) {}

// Rebuilds the list so that row i shows library entry i. The other methods use row numbers as
// library indexes, so sorting the list or adding rows of another kind would make them change the
// wrong entry. The selection is lost.
void CDToFShapesPage::Fill() {
    list_->clear();
    for (std::size_t i = 0; i < library_.size(); ++i) {
        // The empty item goes in first, because ShowRow looks it up by its row number.
        list_->addTopLevelItem(new QTreeWidgetItem);
        ShowRow(static_cast<int>(i));
    }
}

void CDToFShapesPage::ShowRow(int row) {
    const LIBRARY_ENTRY& entry = library_[static_cast<std::size_t>(row)];
    QTreeWidgetItem* item = list_->topLevelItem(row);
    item->setText(0, QString::fromStdString(entry.oldShape));
    item->setText(1, QString::fromStdString(entry.newShape));
    item->setText(2, entry.active ? QStringLiteral("ON") : QString());
    // A count of 0 is left blank, as is the Active column of an entry that is switched off.
    item->setText(3, entry.count != 0 ? QString::number(entry.count) : QString());
}

std::vector<int> CDToFShapesPage::SelectedRows() const {
    std::vector<int> rows;
    // The rows are collected before anything is changed, so callers can alter the items without
    // disturbing the walk over the selection.
    ForEachSelectedItem(*list_, [&rows](int row) {
        rows.push_back(row);
        return true;
    });
    return rows;
}

void CDToFShapesPage::AddEntry() {
    AppendLibraryEntry(library_);
    list_->addTopLevelItem(new QTreeWidgetItem);
    // The new entry is the last one in the library and its item the last in the list, so the last
    // row number fits both.
    ShowRow(list_->topLevelItemCount() - 1);
}

// The last entry cannot leave the library: it is reset and shown, so that
// what the list shows is what the next run uses.
void CDToFShapesPage::DeleteSelected() {
    std::vector<int> rows = SelectedRows();
    // Goes from the highest row to the lowest, so that a removal doesn't shift the rows still to
    // come. With rows 1 and 3 selected, removing 1 first would move entry 3 to index 2, and index
    // 3 would then hit the former entry 4. This relies on the rows being collected in ascending
    // order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        RemoveLibraryEntry(library_, static_cast<std::size_t>(*it));
    }
    Fill();
}

void CDToFShapesPage::ToggleSelected() {
    for (const int row : SelectedRows()) {
        LIBRARY_ENTRY& entry = library_[static_cast<std::size_t>(row)];
        // Each selected row flips its own state, so a mixed selection stays mixed: ON and blank
        // become blank and ON.
        entry.active = !entry.active;
        ShowRow(row);
    }
}

void CDToFShapesPage::SetShapeOfSelected(bool old, bool file) {
    // Asked before a dialog opens, so that the user isn't made to choose a shape that no row would
    // receive.
    if (CheckSelectedCount(*list_, 1, "shape") == 0) {
        return;
    }
    std::string text;
    if (file) {
        CBrowseEdit dialog("File", &text, BuildFileDialogFilter(kAllFilesLast, {}), true, this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    } else {
        std::int32_t number = 0;
        CBrowseDCode dialog(BoardDCodes(), number, this);
        // A number of 0 means that no D code was chosen and is treated like Cancel.
        if (dialog.exec() != QDialog::Accepted || number == 0) {
            return;
        }
        // Files and D codes share one text field in the entry; the number 25 is stored as "D25".
        text = FormatString("D%d", number);
    }
    // The one choice is written to all the selected rows.
    for (const int row : SelectedRows()) {
        LIBRARY_ENTRY& entry = library_[static_cast<std::size_t>(row)];
        (old ? entry.oldShape : entry.newShape) = text;
        ShowRow(row);
    }
}

bool CDToFShapesPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_) {
        // Events of other objects go to the base class unchanged.
        return CPropertyPage::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Insert:
            AddEntry();
            // Returning true ends the event here, so the list does not react to the key as well.
            // Keys not listed fall through to the base class at the end.
            return true;
        case Qt::Key_Delete:
            DeleteSelected();
            return true;
        case Qt::Key_Space:
            ToggleSelected();
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        QMenu menu(this);
        // Qt shows the text after the tab in the shortcut column of the menu. It is a label and
        // binds no key; the keys work through the switch above.
        menu.addAction(QStringLiteral("&Add\tInsert"), this, [this] { AddEntry(); });
        menu.addAction(QStringLiteral("&Delete\tDelete"), this, [this] { DeleteSelected(); });
        menu.addAction(QStringLiteral("&Toggle Active\tSpace"), this, [this] { ToggleSelected(); });
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return CPropertyPage::eventFilter(watched, event);
}

namespace {

// The sheet of Single Shape or Conversion Library, then its run.
void RunDrawnPadsSheet(bool library, QWidget* parent) {
    // The job is looked up when the command runs. Of the two kinds of sheet, the library one adds
    // the library page and the single shape one the D code page; the other pages are common to
    // both.
    Job& job = CurrentJob();
    DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    // Set before the layers page is created, so that the shared destination layer already matches
    // the saved text by then.
    ToolsDestinationLayer() = static_cast<std::uint32_t>(LayerOfLayerText(setup.newLayerText));
    CPropertySheet sheet(library ? "Drawn Pads" : "Single Shape", parent);
    // The layers chosen last time start chosen; kept while the program runs.
    static SET_OF_SMALL_INTS remembered;
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::NewShapes, &setup.options,
                                   kLibraryClearDestination, "&Old Shapes Layers:");
    sheet.AddPage(layers);
    if (library) {
        sheet.AddPage(new CDToFShapesPage(DrawnPadsLibrary()));
    }
    sheet.AddPage(new COldShapesPage(setup));
    sheet.AddPage(new CDToFOptionsPage(setup));
    if (!library) {
        sheet.AddPage(new CPadDCodePage(setup));
    }
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Stored after OK and ahead of both kinds of run. The library conversion below is given the
    // layers and the frame but not the setup itself.
    StoreDrawnPadsSetup(setup, CamSettings(), RememberedOptions());
    RecordDrawnPadsSetupStatements(setup);
    // The milestone has to be saved before the conversion changes the job, or it would not hold
    // the state from before the operation.
    if (setup.saveMilestone) {
        SaveMilestone();
    }
    const lRECT frame = view::TheFrame().rect;
    if (library) {
        ConvertDrawnPadsFromLibrary(layers->Layers(), frame);
        return;
    }
    // Makes sure the current layer is one of the chosen ones. If layer 5 is current and 2 and 3
    // are chosen, the current layer moves to what First() gives for the chosen set; if none is
    // chosen, it stays.
    if (!layers->Layers().IsMember(CurrentLayer()) && layers->Layers().HasAny()) {
        SetCurrentLayer(layers->Layers().First());
    }
    // Unlike Autorecord, this leaves addToLibrary at its default and passes on the layers and the
    // destination picked in the sheet.
    DRAWN_PAD_RECORDING recording;
    recording.frame = frame;
    recording.cursor = view::TheView().crosshair;
    recording.layers = layers->Layers();
    recording.setNewDimensions = (setup.options & kLibrarySetDimensions) != 0;
    recording.clearDestination = (setup.options & kLibraryClearDestination) != 0;
    recording.firstDestinationLayer = static_cast<int>(ToolsDestinationLayer());
    RecordDrawnPadShape(job, recording);
}

// Records without asking: the shape comes from the current layer alone and is added to the
// library, while the frame and crosshair are taken as they stand. Just two flags of the saved
// setup are used, and the first destination layer keeps its default.
void Autorecord() {
    const DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    DRAWN_PAD_RECORDING recording;
    recording.frame = view::TheFrame().rect;
    recording.cursor = view::TheView().crosshair;
    recording.layers.Set(CurrentLayer(), true);
    recording.addToLibrary = true;
    recording.setNewDimensions = (setup.options & kLibrarySetDimensions) != 0;
    recording.clearDestination = (setup.options & kLibraryClearDestination) != 0;
    RecordDrawnPadShape(CurrentJob(), recording);
}

// A file dialog of the form; the chosen path, or empty on Cancel.
std::string ChooseFile(bool open, const std::string& extension, const std::string& filter,
                       QWidget* parent) {
    CustomFileDialogSetup setup;
    setup.open = open;
    setup.defaultExtension = extension;
    setup.filter = filter;
    // A name is proposed when there is an extension to give it: for "snv" it is the job's path
    // name followed by ".snv". Shape files pass no extension and start without a name.
    if (!extension.empty()) {
        setup.fileName = GetJobPathName(false) + "." + extension;
    }
    CCustomFileDialog dialog(setup, parent);
    // An accepted dialog that returns no path is treated like Cancel, so front() is not called on
    // an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return {};
    }
    return dialog.Paths().front();
}

void StoreShape(QWidget* parent) {
    const std::string path = ChooseFile(false, {}, {}, parent);
    if (path.empty()) {
        return;
    }
    // A result of 0 means that nothing was stored, which is reported together with the current
    // layer.
    if (StoreShapeFile(CurrentJob(), path, view::TheFrame().rect, view::TheView().crosshair) == 0) {
        ReportError(kErrNoShapeInFrame, CurrentLayer());
    }
}

void LoadShape(QWidget* parent) {
    const std::string path = ChooseFile(true, {}, {}, parent);
    // The empty path of a cancelled dialog stops the condition before the load is tried. The
    // change is announced after a load that succeeded.
    if (!path.empty() && LoadShapeFile(CurrentJob(), path, view::TheView().crosshair)) {
        DocumentService().NotifyJobChanged(false, true);
    }
}

void ParametersFile(bool restore, QWidget* parent) {
    // The flag has two uses: restoring needs a dialog for opening a file, saving one for naming
    // it.
    const std::string path = ChooseFile(
        restore, "snv", BuildFileDialogFilter(kNoAllFiles, {{"Env. file", "snv"}}), parent);
    if (path.empty()) {
        return;
    }
    if (restore) {
        LoadDrawnPadsParameters(path);
    } else {
        SaveDrawnPadsParameters(path);
    }
}

// The view's tool ends first, with the command as the next one.
std::function<void()> EndingTool(int id, std::function<void()> run) {
    // The function is moved into the returned lambda, as the parameter itself is gone once
    // EndingTool returns. The tool is ended when the command runs, not when it is registered.
    return [id, run = std::move(run)] {
        view::EndCurrentTool(CurrentJob(), false, static_cast<std::uint32_t>(id));
        run();
    };
}

void AddDrawnPadsLibraryCommands(CommandTable& commands, QWidget* parent) {
    const auto add = [&commands](int id, std::function<void()> run, std::function<bool()> enabler) {
        // All the commands added below pass through here, so a new one gets the ending of the tool
        // without further code. The parent pointer is copied into several of the lambdas and must
        // stay valid as long as they can be called.
        commands.SetHooks(id, {EndingTool(id, std::move(run)), std::move(enabler), {}});
    };
    add(
        kCmdDrawnPadsSingleShape, [parent] { RunDrawnPadsSheet(false, parent); },
        AnyLayerHoldsElements);
    add(
        kCmdDrawnPadsLibrary, [parent] { RunDrawnPadsSheet(true, parent); }, AnyLayerHoldsElements);
    add(kCmdDrawnPadsAutorecord, Autorecord, AnyLayerHoldsElements);
    add(
        kCmdDrawnPadsStoreShape, [parent] { StoreShape(parent); }, AnyLayerHoldsElements);
    // Loading a shape and the two parameter commands pass an empty enabler, as they don't need a
    // layer with elements: a shape can be loaded into an empty job.
    add(kCmdDrawnPadsLoadShape, [parent] { LoadShape(parent); }, {});
    add(kCmdDrawnPadsSaveParameters, [parent] { ParametersFile(false, parent); }, {});
    add(kCmdDrawnPadsRestoreParameters, [parent] { ParametersFile(true, parent); }, {});
}

} // namespace

void InstallDrawnPadsLibraryCommands() {
    // Registers the filling function; the hooks are set once it is called with a command table.
    AddCommandExtension(AddDrawnPadsLibraryCommands);
}

} // namespace kv
