/*
 * Shows a job's D-code table as a grid with menus, keys and a shape popup, and runs the editor's
 * work through one command table. The constructor builds the widgets, AddCommands ties handlers to
 * the command ids, and a handler takes the grid's selection or caret to a function that works on
 * the table. state_ belongs to the caller and carries the operation options, which the small input
 * dialogs fill in before Operation uses them. menuState_ is a snapshot of the selection read by
 * several enabling and check hooks, so UpdateMenuState has to run before a menu shows.
 */
#include "layers/ui/setup_dcodes_dialog.hpp"

#include "app/document/job_names.hpp"
#include "app/shell/app_identity.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "io/gerber/read/custom_shape_file.hpp"
#include "io/gerber/write/shape_macro_file.hpp"
#include "io/gerber/write/simple_gerber_writer.hpp"
#include "layers/dcodes/custom_pad_explode.hpp"
#include "layers/dcodes/dcode_editor_commands.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "layers/ui/custom_primitives_view.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "layers/ui/dcode_editor_ids.hpp"
#include "layers/ui/dcode_editor_key.hpp"
#include "layers/ui/dcode_editor_menus.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/transcode_dialog.hpp"
#include "layers/ui/unique_shapes_dialog.hpp"
#include "view/selection/dcode_selection.hpp"
#include "view/selection/selection_texts.hpp"
#include "view/ui/dcode_image.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace kv {

namespace {

constexpr int kPictureSize = 96;
// Room for the menu bar and the eight columns.
constexpr int kInitialWidth = 760;
constexpr int kInitialHeight = 520;

// Called from the constructor's initializer list while the dialog is still half built, so it
// depends on nothing but the running application's identity.
std::string WidthsKey() {
    return GetRegistryRootPath(RunningAppIdentity()) + "/Persistance";
}

// Relies on the order of the unit constants: kUnitsCm and whatever is numbered above it count as
// metric, so a new inch-based unit has to be numbered below it.
bool MetricDisplayUnits() {
    return DisplayUnits() >= kUnitsCm;
}

} // namespace

// The job, state and result are held by reference and must outlive the dialog, and the job must
// already have a D-code table because it is dereferenced here. The initializers build on each
// other, so the members' declaration order matters: gate_ before commands_, table_ before grid_.
CSetupDCodes::CSetupDCodes(Job& job, DCODE_EDITOR_STATE& state, std::int32_t& result,
                           const std::string& title, QWidget* parent)
    : QDialog(parent), job_(job), table_(*job.board.dcodes), state_(state), result_(result),
      commands_(gate_, this), grid_(std::make_unique<DC_GRID>(table_, WidthsKey(), this)),
      picture_(new view::DCODE_IMAGE(this)) {
    // The title alone decides the mode: an empty one gives the plain editor, and any other text
    // gives the chooser with its reduced menu bar and Cancel button.
    const bool chooser = !title.empty();
    setWindowTitle(QString::fromStdString(chooser ? title : "D Code Table"));
    setSizeGripEnabled(true);
    resize(kInitialWidth, kInitialHeight);
    auto* bar = new QMenuBar(this);
    BuildDCodeEditorMenuBar(commands_, *bar, chooser);
    // findChildren searches recursively, so submenus are connected too. The menus must exist by
    // now; one added to the bar later would open with the states of an earlier selection.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenuState(); });
    }
    // Looked up by object name, so this stays null when the bar has no such action;
    // UpdateMenuState tests for that.
    properties_ = bar->findChild<QAction*>(QStringLiteral("properties"));

    picture_->setFixedSize(kPictureSize, kPictureSize);
    picture_->SetList(grid_.get());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picture_);
    buttons->addStretch(1);
    buttons->addWidget(ok, 0, Qt::AlignBottom);
    if (chooser) {
        // Cancel goes through reject() and so bypasses accept(): the caller's result keeps its old
        // number, while changes already made to the table stay.
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel, 0, Qt::AlignBottom);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(&grid_->GetControl(), 1);
    layout->addLayout(buttons);

    DC_GRID_CTRL& control = grid_->GetControl();
    control.setContextMenuPolicy(Qt::CustomContextMenu);
    // The empty qOverload picks the update() without arguments, since QWidget has several
    // overloads and the bare name would be ambiguous.
    connect(&control, &DC_GRID_CTRL::dcodeSelectionChanged, picture_,
            qOverload<>(&QWidget::update));
    connect(&control, &DC_GRID_CTRL::dcodeKeyPressed, this,
            [this](QKeyEvent* event) { OnKey(event); });
    connect(&control, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index.column()); });
    connect(&control, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // An item view reports this position in viewport coordinates, so it is mapped through the
        // viewport; mapping it through the control would shift the popup by the size of the
        // headers.
        const QPoint global = grid_->GetControl().viewport()->mapToGlobal(at);
        grid_->ItemFromPoint(global.x(), global.y());
        ShowShapePopup(global, true);
    });

    AddCommands();
    control.setFocus();
    grid_->SetHeader();
    FillDCodeList(table_, *grid_);
    // The rows have to be filled in before the caret can go to the caller's number. The grid is
    // published as the open list last, once it is complete.
    grid_->GoToDCode(result_);
    TheDCodeEditorWindows().SetOpenList(&table_, grid_.get());
}

// Two others hold the bare grid pointer, and both are cleared while the grid still exists. grid_
// is destroyed with the members, but picture_ is a child widget and lives on until the base class
// deletes it, so without this it would keep a dangling pointer.
CSetupDCodes::~CSetupDCodes() {
    TheDCodeEditorWindows().SetOpenList(nullptr, nullptr);
    picture_->SetList(nullptr);
}

// The caret row decides the result, not the selection. With no rows the last index is negative and
// the result keeps the caller's value. It is written before the base call ends the modal loop, so
// the caller finds it set when exec() returns.
void CSetupDCodes::accept() {
    if (grid_->GetLastIndex() >= 0) {
        result_ = grid_->GetItemData(grid_->GetCaret());
    }
    QDialog::accept();
}

// The condition asks the grid itself rather than menuState_, so it holds for the present selection
// even if UpdateMenuState has not run since the last change.
void CSetupDCodes::SetSelectionHooks(int id, std::function<void()> handler) {
    commands_.SetHooks(id,
                       {std::move(handler), [this] { return grid_->GetSelectedCount() != 0; }, {}});
}

// Each hook set lists the action, then the enabling condition, then the check mark's state. The
// handlers capture this, which is sound because the command table holding them is a member of the
// same dialog.
void CSetupDCodes::AddCommands() {
    AddSelectionCommands();
    AddShapeCommands();
    AddOperationCommands();
    commands_.SetHooks(kCmdDCodeInsert, {[this] { Insert(); }, {}, {}});
    commands_.SetHooks(kCmdDCodeDelete,
                       {[this] { DeleteSelectedDCodesCommand(table_, *grid_); }, {}, {}});
    commands_.SetHooks(kCmdDCodeDeleteUnused, {[this] { DeleteUnusedDCodes(table_); }, {}, {}});
    commands_.SetHooks(kCmdDCodeNextUnused,
                       {[this] { GotoNextUnusedDCode(table_, *grid_); }, {}, {}});
    commands_.SetHooks(kCmdDCodeLayers, {[this] {
                                             DCODES_LIST list;
                                             if (GetSelectedDCodes(table_, *grid_, list, false)) {
                                                 ShowLayersOfDCodes(table_, list);
                                             }
                                         },
                                         {},
                                         {}});
    // The flag lives in the caller's state, so the choice survives the dialog.
    // ReplaceWithPrimitives hands it to ReplaceCustomPads.
    commands_.SetHooks(kCmdDCodeRoundedEndsOk,
                       {[this] { state_.roundedEndsOk = !state_.roundedEndsOk; },
                        {},
                        [this] { return state_.roundedEndsOk; }});
}

void CSetupDCodes::AddSelectionCommands() {
    commands_.SetHooks(kCmdDCodeSelectAll, {[this] { grid_->SelectAll(); }, {}, {}});
    const std::pair<int, DCodeRowCriterion> criteria[] = {
        {kCmdDCodeInvertSelection, kSelectInverted},
        {kCmdDCodeSelectUsed, kSelectUsed},
        {kCmdDCodeSelectSameShape, kSelectSameShape},
        {kCmdDCodeSelectSameShapeAndDimension, kSelectSameShapeAndDimension},
    };
    // The init captures copy the table entry's value into the handler, because the local array is
    // gone by the time a command runs. The picture draws from the grid, so it is repainted after
    // the rows are reselected.
    for (const auto& [id, criterion] : criteria) {
        commands_.SetHooks(id, {[this, criterion = criterion] {
                                    SelectDCodeRows(table_, *grid_, state_, criterion);
                                    picture_->update();
                                },
                                {},
                                {}});
    }
    const std::pair<int, DCodeSizeStep> steps[] = {
        {kCmdDCodeSizeSmallest, kSizeSmallest},
        {kCmdDCodeSizePrevious, kSizePrevious},
        {kCmdDCodeSizeNext, kSizeNext},
        {kCmdDCodeSizeLargest, kSizeLargest},
    };
    for (const auto& [id, step] : steps) {
        commands_.SetHooks(
            id, {[this, step = step] { SelectDCodeBySize(table_, *grid_, step); }, {}, {}});
    }
}

void CSetupDCodes::AddShapeCommands() {
    // Counts through the ids, so those from round to polygon must stay consecutive; an unrelated
    // id placed among them would be given a shape handler as well.
    for (int id = kCmdDCodeShapeRound; id <= kCmdDCodeShapePolygon; ++id) {
        // NC tools are edited in the tool table's dialog, which comes later.
        if (id == kCmdDCodeShapeTool) {
            continue;
        }
        const int kind = ShapeKindOfCommand(id);
        // The check mark compares with menuState_.commonKind at the moment it is asked for, so it
        // is as fresh as the last UpdateMenuState.
        commands_.SetHooks(id, {[this, kind] {
                                    SetShapeKindCommand(table_, *grid_, state_, kind,
                                                        DialogShapeEditor(false));
                                },
                                {},
                                [this, kind] { return menuState_.commonKind == kind; }});
    }
    // Registered outside the loop with the same pair of hooks, so a change to the handlers there
    // has to be repeated here.
    const int bullet = ShapeKindOfCommand(kCmdDCodeShapeBullet);
    commands_.SetHooks(kCmdDCodeShapeBullet,
                       {[this, bullet] {
                            SetShapeKindCommand(table_, *grid_, state_, bullet,
                                                DialogShapeEditor(false));
                        },
                        {},
                        [this, bullet] { return menuState_.commonKind == bullet; }});
    commands_.SetHooks(
        kCmdDCodeDimensions,
        {[this] { DimensionsCommand(table_, *grid_, state_, DialogShapeEditor(true)); }, {}, {}});
    commands_.SetHooks(kCmdDCodeAngle, {[this] { Angle(); }, {}, {}});
}

// Operations that need an amount first pass through a method that asks for it and stores it in
// state_.options; the others call Operation directly. Either way the selection is read when the
// command runs, not when it is hooked.
void CSetupDCodes::AddOperationCommands() {
    SetSelectionHooks(kCmdDCodeTranscode, [this] { Transcode(); });
    commands_.SetHooks(kCmdDCodeUniqueShapes,
                       {[this] { UniqueShapesCommand(table_, this); }, {}, {}});
    SetSelectionHooks(kCmdDCodeRotate, [this] { Rotate(); });
    SetSelectionHooks(kCmdDCodeSwell, [this] { Swell(kDCodeSwell); });
    SetSelectionHooks(kCmdDCodeGrow, [this] { Swell(kDCodeGrow); });
    SetSelectionHooks(kCmdDCodeRemoveHoles, [this] { Operation(kDCodeRemoveHoles); });
    SetSelectionHooks(kCmdDCodeScaleDim, [this] { Scale(kDCodeScaleDim); });
    SetSelectionHooks(kCmdDCodeScaleArea, [this] { Scale(kDCodeScaleArea); });
    const std::pair<int, DCodeOperation> roundings[] = {
        {kCmdDCodeRoundCoarse, kDCodeRoundCoarse},
        {kCmdDCodeRoundMiddle, kDCodeRoundMiddle},
        {kCmdDCodeRoundFine, kDCodeRoundFine},
    };
    for (const auto& [id, operation] : roundings) {
        commands_.SetHooks(id, {[this, operation = operation] { Operation(operation); },
                                [this] { return menuState_.rounding; },
                                {}});
    }
    SetSelectionHooks(kCmdDCodeSelectElements, [this] { SelectPadsAndTraces(); });
    commands_.SetHooks(kCmdDCodeViewPrimitives,
                       {[this] { ViewPrimitives(); }, [this] { return menuState_.oneCustom; }, {}});
    commands_.SetHooks(
        kCmdDCodeImportCustom,
        {[this] { ImportCustomShape(); }, [this] { return menuState_.oneCustom; }, {}});
    // Export and the conversion to built-in shapes accept several rows as long as their common
    // kind is custom, and their handlers walk the whole list. Viewing, importing and replacing
    // instead require menuState_.oneCustom.
    commands_.SetHooks(kCmdDCodeExportCustom,
                       {[this] { ExportCustomShapes(); },
                        [this] { return menuState_.commonKind == kShapeCustom; },
                        {}});
    commands_.SetHooks(kCmdDCodeConvertToCustom,
                       {[this] { Operation(kDCodeConvertToCustom); }, {}, {}});
    commands_.SetHooks(kCmdDCodeConvertToBuiltIn,
                       {[this] { ConvertToBuiltIn(); },
                        [this] { return menuState_.commonKind == kShapeCustom; },
                        {}});
    commands_.SetHooks(
        kCmdDCodeReplaceWithPrimitives,
        {[this] { ReplaceWithPrimitives(); }, [this] { return menuState_.oneCustom; }, {}});
    commands_.SetHooks(kCmdDCodePrint, {[this] {
                                            QPrinter printer;
                                            QPrintDialog dialog(&printer, this);
                                            if (dialog.exec() == QDialog::Accepted) {
                                                grid_->Print(printer);
                                            }
                                        },
                                        {},
                                        {}});
}

void CSetupDCodes::UpdateMenuState() {
    menuState_ = DCodeEditorMenuState(table_, *grid_, MetricDisplayUnits());
    // The order must match menuState_.roundingTexts, as the index pairs them: text 0 goes to
    // coarse, 1 to middle and 2 to fine. The texts depend on whether the display units are metric.
    const int ids[] = {kCmdDCodeRoundCoarse, kCmdDCodeRoundMiddle, kCmdDCodeRoundFine};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        if (QAction* action = commands_.Find(ids[i])) {
            action->setText(QString::fromStdString(menuState_.roundingTexts[i]));
        }
    }
    // This action is enabled by hand rather than through a hook in commands_.
    if (properties_ != nullptr) {
        properties_->setEnabled(menuState_.oneCustom);
    }
    // Comes last because the hooks read menuState_; run earlier, they would answer for the
    // previous selection.
    commands_.UpdateEnablers();
}

// The popup is not part of the menu bar, so no aboutToShow connection refreshes it and
// UpdateMenuState is called directly, after the entries have been added. exec() blocks until the
// popup closes, so state_.popup stays kShapePopupTracked while a chosen entry runs.
void CSetupDCodes::ShowShapePopup(const QPoint& at, bool withDimensions) {
    QMenu popup(this);
    FillShapeMenu(commands_, popup, withDimensions);
    UpdateMenuState();
    state_.popup = kShapePopupTracked;
    popup.exec(at);
    state_.popup = kShapePopupOfMenuBar;
}

// Command 0 means the key is not one of the editor's, and the event is left as it came. The work
// is put off with a zero timer, so that a popup or modal dialog opens from the event loop and not
// inside the grid's key handling.
void CSetupDCodes::OnKey(QKeyEvent* event) {
    const int command = DCodeEditorKey(event->key(), event->modifiers());
    if (command == 0) {
        return;
    }
    if (command == kDCodeKeyShapePopup) {
        DC_GRID_CTRL& control = grid_->GetControl();
        const QRect row = control.visualRect(control.currentIndex());
        // Without a current row the rectangle is invalid and the popup opens at the viewport's top
        // left corner. The point is worked out now and captured by value.
        const QPoint at = control.viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint());
        QTimer::singleShot(0, this, [this, at] { ShowShapePopup(at, true); });
        return;
    }
    // Has to happen before returning, because the event no longer exists when the timer fires.
    event->accept();
    QTimer::singleShot(0, this, [this, command] { commands_.Run(command); });
}

void CSetupDCodes::OnDoubleClick(int column) {
    constexpr int kShapeColumn = 1;
    constexpr int kAngleColumn = 7;
    // The angle column must be tested before the general case, since 7 is also greater than 1.
    // Column 3, for example, opens the dimensions, and column 0 does nothing.
    if (column == kShapeColumn) {
        ShowShapePopup(QCursor::pos(), false);
    } else if (column == kAngleColumn) {
        QTimer::singleShot(0, this, [this] { commands_.Run(kCmdDCodeAngle); });
    } else if (column > kShapeColumn) {
        QTimer::singleShot(0, this, [this] { commands_.Run(kCmdDCodeDimensions); });
    }
}

void CSetupDCodes::Insert() {
    std::int32_t number = ProposeInsertNumber(table_, *grid_);
    // A proposal of 0 ends the insertion before any dialog appears.
    if (number == 0) {
        return;
    }
    // The row is inserted in number order only for a number not yet defined,
    // so the chooser must not define it.
    CChooseDCode chooser(table_, number, {}, false, {}, this);
    if (chooser.exec() != QDialog::Accepted) {
        return;
    }
    // Makes the row the sole selection, so that the shape picked in the popup below goes to this
    // D-code and not to rows selected earlier.
    grid_->SelectOnly(grid_->FindOrAddRow(number));
    DC_GRID_CTRL& control = grid_->GetControl();
    const QRect row = control.visualRect(control.currentIndex());
    ShowShapePopup(control.viewport()->mapToGlobal(row.center()), false);
}

// The caret's rotation is the starting value, but the answer goes to all selected rows: with the
// caret at 30 degrees and 45 entered, the whole selection gets 45. The dialog edits a local copy,
// so cancelling changes nothing. A blank shape or a number missing from the table ends it early.
void CSetupDCodes::Angle() {
    if (grid_->GetLastIndex() < 0) {
        return;
    }
    DIX_DESC* caret = table_.FindDCode(grid_->GetItemData(grid_->GetCaret()));
    if (caret == nullptr || caret->shape.kind == kShapeBlank) {
        return;
    }
    double angle = caret->shape.rotation;
    CDialogDouble dialog("Degrees (CounterClockWise)", &angle, {}, {}, this);
    if (dialog.exec() == QDialog::Accepted) {
        SetSelectedAngle(table_, *grid_, angle);
    }
}

// Range and swell are handed to the dialog directly, while the layer mode and frame choice are
// read after it closes. Operation passes all of them on, so they must be settled before that call.
void CSetupDCodes::Transcode() {
    CTranscodeDlg dialog(job_, state_.options.range, state_.options.swell, this);
    if (dialog.exec() == QDialog::Accepted) {
        state_.options.allLayers = job_.board.allLayersMode;
        state_.options.frame = SessionTranscodeFrameChoice();
        Operation(kDCodeTranscodeToRange);
    }
}

void CSetupDCodes::Rotate() {
    CDialogDouble dialog("Degrees (CounterClockWise)", &state_.options.angle, {}, {}, this);
    if (dialog.exec() == QDialog::Accepted) {
        Operation(kDCodeRotate);
    }
}

// The amount is shared with Transcode through state_.options.swell, so a value entered for one is
// what the others start from.
void CSetupDCodes::Swell(int operation) {
    CDialogCoord dialog(operation == kDCodeGrow ? "Grow" : "Swell", &state_.options.swell, this);
    if (dialog.exec() == QDialog::Accepted) {
        Operation(operation);
    }
}

void CSetupDCodes::Scale(int operation) {
    // The check lets 0.5 or 2 through and refuses 0 and negative factors. The same stored factor
    // serves both the dimension and the area scaling.
    CDialogDouble dialog(
        "Scale Factor", &state_.options.factor, [](double factor) { return factor > 0; },
        "larger than 0", this);
    if (dialog.exec() == QDialog::Accepted) {
        Operation(operation);
    }
}

// Common end of the operation commands; the options must be set beforehand. The value must be one
// of DCodeOperation, as the cast checks nothing. The result of GetSelectedDCodes is not looked at,
// so without a selection the list goes on as it is.
void CSetupDCodes::Operation(int operation) {
    DCODES_LIST list;
    GetSelectedDCodes(table_, *grid_, list, false);
    ApplyDCodeOperation(table_, job_.board.tools, static_cast<DCodeOperation>(operation), list,
                        state_.options);
}

void CSetupDCodes::SelectPadsAndTraces() {
    DCODES_LIST list;
    if (!GetSelectedDCodes(table_, *grid_, list, false)) {
        return;
    }
    view::SelectElementsOfDCodes(job_, list);
    // The text describes the job's present selection, so the elements have to be selected first.
    InfoBox("%s", view::DescribeSelection(job_));
}

void CSetupDCodes::ReplaceWithPrimitives() {
    DCODES_LIST list;
    if (!GetSelectedDCodes(table_, *grid_, list, false)) {
        return;
    }
    REPLACED_PADS counts;
    // Numbers without a record or with another shape kind answer true and are passed over: of 10
    // round and 11 custom, just the pads of 11 are replaced. The index is looked up afresh for
    // each number because a replacement can add D-codes to the table.
    const bool replaced = ForEachInDCodesList(list, [&](std::int32_t number) {
        const std::uint32_t index = table_.GetDCodeIndex(number);
        return index == kNoDCode || table_.Record(index).shape.kind != kShapeCustom ||
               ReplaceCustomPads(table_, index, state_.roundedEndsOk, counts);
    });
    if (!replaced) {
        return;
    }
    InfoBox("%d pads replaced with %d elements\n%s", counts.pads, counts.elements,
            CountText(counts.created, "new D Code", "created", false));
    // New D-codes and elements may exist by now, so the editor's list is refreshed before the
    // board's views are told.
    DCodeEditorService().RefreshEditorList(counts.pads != 0);
    BoardViewService().JobDataChanged();
}

void CSetupDCodes::ViewPrimitives() {
    if (grid_->GetLastIndex() < 0) {
        return;
    }
    if (const DIX_DESC* record = table_.FindDCode(grid_->GetItemData(grid_->GetCaret()))) {
        ViewCustomShapePrimitives(*record, this);
    }
}

void CSetupDCodes::ExportCustomShapes() {
    DCODES_LIST list;
    if (!GetSelectedDCodes(table_, *grid_, list, false)) {
        return;
    }
    const std::string folder = GetJobFolder();
    // The lambda returns true on each path, so a D-code that cannot be written does not keep the
    // next ones from their turn. A subfigure is written as a simple Gerber file, and other origins
    // go to the macro writer.
    ForEachInDCodesList(list, [&](std::int32_t number) {
        DIX_DESC* record = table_.FindDCode(number);
        const CUSTOM_SHAPE_DATA* custom =
            record != nullptr ? GetCustomShapeData(record->shape) : nullptr;
        if (custom == nullptr) {
            return true;
        }
        state_.edited = record;
        if (custom->origin != kCustomKindSubfigure) {
            WriteShapeMacroFile(job_, number, folder, false);
            return true;
        }
        const std::string path = ApprovedShapeFilePath(custom->name, folder);
        KindCounts counts;
        // An empty path means no file name was approved, and this one shape is skipped.
        if (!path.empty()) {
            WriteSimpleGerberFile(job_, path, {.withHeader = true}, counts);
        }
        return true;
    });
}

void CSetupDCodes::ConvertToBuiltIn() {
    DCODES_LIST list;
    if (!GetSelectedDCodes(table_, *grid_, list, false)) {
        return;
    }
    const std::string lines = ConvertListToBuiltIn(table_, list);
    // The returned text doubles as the success flag: empty means that nothing in the list was
    // converted.
    if (lines.empty()) {
        InfoBox("None of the custom shapes could be converted");
    } else {
        InfoBox("Converted\n%s", lines);
    }
    grid_->GetControl().viewport()->update();
    picture_->update();
}

void CSetupDCodes::ImportCustomShape() {
    if (grid_->GetLastIndex() < 0) {
        return;
    }
    // Works on the caret row's D-code. An empty answer from the loader ends the import with
    // neither a status message nor a repaint.
    const std::int32_t number = grid_->GetItemData(grid_->GetCaret());
    const std::string loaded = LoadCustomShapeFile(table_, number, GetJobFolder());
    if (loaded.empty()) {
        return;
    }
    StatusMessage("%s", loaded);
    grid_->GetControl().viewport()->update();
    picture_->update();
}

} // namespace kv
