/*
 * Shows the layer table in an editable grid and applies edits and button commands to the selected
 * rows. The model supplies the rows, either one per layer or by board layer, and the mode decides
 * which columns and buttons are usable. While the dialog is open it puts its own object in front
 * of the installed layer table services, so that changes made elsewhere also reach its rows; the
 * destructor takes it out again. Column widths, row height and the mode choice are kept outside
 * the dialog for the next opening, and PersistLayersDialogState moves the sizes to and from the
 * registry.
 */
#include "layers/ui/setup_layers_dialog.hpp"

#include "app/document/job_names.hpp"
#include "app/ui/bars/bar_glyphs.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/registry.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/table/layer_deletion.hpp"
#include "layers/table/layer_table_services.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "layers/ui/layers_grid_delegate.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "layers/ui/table_print.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

namespace kv {

namespace {

// The icon buttons above the grid.
constexpr int kButtonAllVisible = 1344;
constexpr int kButtonToggleVisible = 1143;
constexpr int kButtonPrint = 1345;
// The frame's commands behind the buttons above the grid.
constexpr int kCmdImportLayerFiles = 33021;
constexpr int kCmdGerberOptions = 33022;
constexpr int kCmdDrillOptions = 33267;
constexpr int kIconSize = 20;
constexpr int kLargerFontPoints = 10;
// The rows the grid opens with, when the screen has room for them.
constexpr int kOpeningRows = 20;

// The grid's own handling of a right click would select the clicked row; the
// context menu only makes its cell current, so that Insert Selection still
// has the selection.
bool IsRightButtonEvent(const QEvent& event) {
    // The type is tested before the cast, since the event is a QMouseEvent just for these types;
    // && keeps the cast from being reached otherwise.
    const QEvent::Type type = event.type();
    return (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) &&
           static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
}

// Tells the buttons that run the frame's commands from those the dialog handles itself. A new
// frame button must be added here, or UpdateModeControls will not look at its command's state.
bool IsFrameButton(int id) {
    return id == kCmdImportLayerFiles || id == kCmdGerberOptions || id == kCmdDrillOptions;
}

// Entry 0 is the row header and the rest are the grid's columns in order, so there is room for 11
// columns. The values are proportions that add up to 550; ApplyGeometry scales them to the grid's
// width.
constexpr std::array<int, 12> kDefaultWidths{40, 40, 120, 50, 45, 45, 40, 50, 30, 30, 30, 30};
// The grid's frame and the scroll bar's share of the client width.
constexpr int kClientMargin = 12;

// Outlives the dialog, so the next one opens in the same mode. It is written on OK and on Enter,
// while Escape leaves it alone.
bool byBoardLayerChoice = false;

// The installed services, with the open dialog's rows refreshed as well.
class DialogRowRefresh : public LayerTableServices {
public:
    // Both are kept as references, so the earlier services and the model must outlive this object.
    DialogRowRefresh(LayerTableServices& next, LayersTableModel& model)
        : next_(next), model_(model) {}

    // The dialog's own row is brought up to date first, then the call goes on to the services that
    // were installed before.
    void RefreshLayerRow(int layer) override {
        model_.RefreshLayer(layer);
        next_.RefreshLayerRow(layer);
    }
    void RefreshAllLayerRows() override {
        model_.Refill();
        next_.RefreshAllLayerRows();
    }
    // These four do not concern the dialog's rows and are passed straight on.
    void RefreshLayersBar() override { next_.RefreshLayersBar(); }
    void MarkJobModified() override { next_.MarkJobModified(); }
    void JobDataChanged() override { next_.JobDataChanged(); }
    void NotifyViewLayersShown() override { next_.NotifyViewLayersShown(); }

private:
    LayerTableServices& next_;
    LayersTableModel& model_;
};

// The id is stored as the object name, from which UpdateModeControls reads it back as a number.
// Auto-default is switched off because a QDialog would otherwise let Enter press one of these
// buttons.
QPushButton* AddRowButton(QBoxLayout& layout, QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    layout.addWidget(button);
    return button;
}

// Gives "Col0Width" for the row header up to "Col11Width" for the last entry. Loading and saving
// share the names, so changing the pattern loses the widths already stored.
std::string ColumnValueName(std::size_t column) {
    return "Col" + std::to_string(column) + "Width";
}

} // namespace

// One instance for the whole program, made at the first call. A zero in widths[0] means that no
// widths are known yet, and ApplyGeometry then uses the defaults.
LAYERS_DIALOG_GEOMETRY& LayersDialogGeometry() {
    static LAYERS_DIALOG_GEOMETRY geometry;
    return geometry;
}

void PersistLayersDialogState(std::string_view key, bool save) {
    CRegistry registry(HKEY_CURRENT_USER);
    LAYERS_DIALOG_GEOMETRY& geometry = LayersDialogGeometry();
    // One helper for both directions, so loading and saving cannot drift apart in names or fields.
    const auto persist = [&](const std::string& name, int& field) {
        if (save) {
            registry.WriteDword(key, name, static_cast<std::uint32_t>(field));
            return;
        }
        std::int32_t value = 0;
        // A value that cannot be read leaves the field as it was, so a first start keeps the
        // initial geometry.
        if (registry.ReadDword(key, name, value)) {
            field = value;
        }
    };
    for (std::size_t column = 0; column < geometry.widths.size(); ++column) {
        persist(ColumnValueName(column), geometry.widths[column]);
    }
    persist("RowHeight", geometry.rowHeight);
}

// frameCommands may be null, and then the three frame buttons stay disabled; otherwise it must
// outlive the dialog.
CSetupLayers::CSetupLayers(QWidget* parent, CommandTable* frameCommands)
    : QDialog(parent), model_(new LayersTableModel(this)), grid_(new QTableView(this)),
      frameCommands_(frameCommands) {
    setWindowTitle(QStringLiteral("Layers Table"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    byBoardLayer_ = new QCheckBox(QStringLiteral("&By Board Layer"), this);
    byBoardLayer_->setObjectName(QStringLiteral("1852"));
    byBoardLayer_->setChecked(byBoardLayerChoice);
    top->addWidget(byBoardLayer_);
    layout->addLayout(top);

    grid_->setObjectName(QStringLiteral("1139"));
    // The check box was set before its toggled signal is connected, so the model has to be given
    // the mode here by hand.
    model_->SetByBoardLayer(byBoardLayerChoice);
    grid_->setModel(model_);
    delegate_ = new LayersGridDelegate(*model_, grid_);
    grid_->setItemDelegate(delegate_);
    if (CamSettings().Get(settings::kLayersTableLargerFont) != 0) {
        QFont font = grid_->font();
        font.setPointSize(kLargerFontPoints);
        font.setBold(true);
        grid_->setFont(font);
    }
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setTextElideMode(Qt::ElideMiddle);
    // A plain key press also opens a cell editor, which is why HandleGridKey must leave letters
    // alone in the columns that take text.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(at); });
    // Both need the filter: key presses are watched on the grid itself, while mouse and drop
    // events arrive at its viewport.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    layout->addWidget(grid_, 1);

    auto* bottom = new QHBoxLayout;
    BuildButtons(*top, *bottom);
    layout->addLayout(bottom);

    connect(byBoardLayer_, &QCheckBox::toggled, this, [this](bool on) {
        // Row numbers stand for other layers after the switch, so the selection is dropped first.
        // UpdateModeControls follows the model because it reads the mode from there.
        grid_->clearSelection();
        model_->SetByBoardLayer(on);
        UpdateModeControls();
    });
    UpdateModeControls();
    model_->edited = [this](int row, int column) { CopyEditToSelectedRows(row, column); };

    // The current services are remembered before being replaced, because the new object forwards
    // to them and the destructor reinstates them.
    previousServices_ = &LayerTableService();
    rowRefresh_ = std::make_unique<DialogRowRefresh>(*previousServices_, *model_);
    SetLayerTableServices(rowRefresh_.get());

    // A layer without a row gives a negative number, and the first row is used instead. Setting
    // the current index also selects the row, so the selection is cleared: the dialog opens with a
    // current row but none selected, and OK then keeps that row's layer.
    const int row = model_->LayerToRow(CurrentLayer());
    grid_->setCurrentIndex(model_->index(std::max(row, 0), kColName));
    grid_->selectionModel()->clearSelection();
    grid_->setFocus();
    resize(OpeningSize());
}

// The grid's own size hint shows about five rows: the dialog opens tall
// enough for kOpeningRows, within four fifths of the screen.
QSize CSetupLayers::OpeningSize() const {
    const QSize hint = sizeHint();
    // With fewer rows than kOpeningRows the grid is sized for the rows there are, leaving no empty
    // space below them.
    const int rows = std::min(kOpeningRows, model_->rowCount());
    const int gridHeight = 2 * grid_->frameWidth() +
                           grid_->horizontalHeader()->sizeHint().height() +
                           rows * grid_->verticalHeader()->defaultSectionSize() +
                           grid_->horizontalScrollBar()->sizeHint().height();
    // Swaps the grid's hinted height for the wanted one: with a hint of 400, of which the grid has
    // 192, and 650 wanted, the result is 400 - 192 + 650 = 858. The hint remains the lower bound.
    int height = std::max(hint.height(), hint.height() - grid_->sizeHint().height() + gridHeight);
    if (const QScreen* shown = screen()) {
        // With 1000 available the limit is 800, so 858 becomes 800. On a small screen with 450 it
        // would be 360, and the inner max raises it to the hint of 400, so that the controls still
        // fit.
        height =
            std::min(height, std::max(hint.height(), shown->availableGeometry().height() * 4 / 5));
    }
    return {hint.width(), height};
}

void CSetupLayers::BuildButtons(QBoxLayout& top, QBoxLayout& bottom) {
    // Runs a command of the main frame by its id. The buttons also join layerModeButtons_, so they
    // are disabled in board layer mode.
    const auto frameCommand = [this](QBoxLayout& row, int id, const char* text) {
        QPushButton* button = AddRowButton(row, this, id, text);
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (frameCommands_ != nullptr) {
                frameCommands_->Run(id);
            }
        });
        layerModeButtons_.push_back(button);
    };
    frameCommand(top, kCmdImportLayerFiles, "Import Layer &Files");
    frameCommand(top, kCmdGerberOptions, "&Gerber Options...");
    frameCommand(top, kCmdDrillOptions, "Drill &Options...");
    // Each with its prompt for the status bar and its tool tip.
    const auto iconButton = [this, &top](int id, const char* letters, const char* prompt,
                                         const char* tip, const std::function<void()>& action) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(id));
        button->setIcon(LetteredGlyph(QString::fromLatin1(letters), Qt::darkBlue, kIconSize));
        button->setStatusTip(QString::fromLatin1(prompt));
        button->setToolTip(QString::fromLatin1(tip));
        // connect() stores its own copy of the action, so the reference to the caller's temporary
        // does not have to last.
        connect(button, &QToolButton::clicked, this, action);
        top.addWidget(button);
    };
    iconButton(kButtonAllVisible, "AV", "Make all layers visible", "All Layers Visible",
               [] { SetAllLayersVisible(AllVisibleMode::On); });
    iconButton(kButtonToggleVisible, "TV", "Toggle visibility of all layers", "Toggle Visibility",
               [] { SetAllLayersVisible(AllVisibleMode::Toggle); });
    iconButton(kButtonPrint, "Pr", "Print layers setup table", "Print", [this] { PrintTable(); });
    top.addStretch();

    auto* selectFrame = new QGroupBox(QStringLiteral("Select Layers"), this);
    auto* selectRow = new QHBoxLayout(selectFrame);
    QPushButton* all = AddRowButton(*selectRow, this, 1379, "&All");
    QPushButton* none = AddRowButton(*selectRow, this, 33020, "&None");
    QPushButton* invert = AddRowButton(*selectRow, this, 1380, "&Invert");
    QPushButton* loaded = AddRowButton(*selectRow, this, 1381, "&Loaded");
    bottom.addWidget(selectFrame);
    auto* editFrame = new QGroupBox(QStringLiteral("Edit Selected Layers"), this);
    auto* editRow = new QHBoxLayout(editFrame);
    QPushButton* remove = AddRowButton(*editRow, this, 1353, "&Delete");
    QPushButton* swap = AddRowButton(*editRow, this, 1355, "S&wap...");
    QPushButton* replicate = AddRowButton(*editRow, this, 1356, "&Replicate...");
    QPushButton* transfer = AddRowButton(*editRow, this, 1357, "&Transfer...");
    QPushButton* path = AddRowButton(*editRow, this, 1358, "&Path...");
    // Delete is left out because DeleteSelectedRows works through each layer of a row and so
    // serves both modes.
    layerModeButtons_.insert(layerModeButtons_.end(), {swap, replicate, transfer, path});
    bottom.addWidget(editFrame);
    bottom.addStretch();
    QPushButton* ok = AddRowButton(bottom, this, 1, "OK");

    connect(all, &QPushButton::clicked, grid_, &QTableView::selectAll);
    connect(none, &QPushButton::clicked, grid_, &QTableView::clearSelection);
    connect(invert, &QPushButton::clicked, this, [this] { InvertSelection(); });
    connect(loaded, &QPushButton::clicked, this, [this] { SelectLoadedRows(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelectedRows(); });
    connect(swap, &QPushButton::clicked, this, [this] { MoveSelection(LayerMoveOperation::Swap); });
    connect(replicate, &QPushButton::clicked, this,
            [this] { MoveSelection(LayerMoveOperation::Replicate); });
    connect(transfer, &QPushButton::clicked, this,
            [this] { MoveSelection(LayerMoveOperation::Transfer); });
    connect(path, &QPushButton::clicked, this, [this] { ChangeSelectedPaths(); });
    connect(ok, &QPushButton::clicked, this, &CSetupLayers::accept);
}

// Moving, naming from files and the frame's import commands work by layer,
// not by board layer.
void CSetupLayers::UpdateModeControls() {
    const bool byBoardLayer = model_->ByBoardLayer();
    grid_->setColumnHidden(kColBoardLayer, byBoardLayer);
    grid_->setColumnHidden(kColScratch, byBoardLayer);
    // The ids come back from the object names. Swap with 1355 is no frame button and depends on
    // the mode alone, whereas a frame button also needs its command to exist and be enabled. The
    // command's state is sampled here; a later change shows after the next call.
    for (QPushButton* button : layerModeButtons_) {
        const int id = button->objectName().toInt();
        const QAction* command =
            frameCommands_ != nullptr && IsFrameButton(id) ? frameCommands_->Find(id) : nullptr;
        const bool available = !IsFrameButton(id) || (command != nullptr && command->isEnabled());
        button->setEnabled(!byBoardLayer && available);
    }
    // File drops name layers, so the viewport refuses them in board layer mode.
    grid_->viewport()->setAcceptDrops(!byBoardLayer);
}

// The earlier services must be back before rowRefresh_ is destroyed, or later calls would go to a
// deleted object. For the same reason nested dialogs of this kind have to close in reverse order.
// The grid is a child widget and still exists here, so its sizes can be read, however the dialog
// was closed.
CSetupLayers::~CSetupLayers() {
    SetLayerTableServices(previousServices_);
    SaveGeometry();
}

bool CSetupLayers::ByBoardLayerChoice() {
    return byBoardLayerChoice;
}

// Returns 0 for no layer, both here without a current row and in the callers' tests.
int CSetupLayers::CurrentRowLayer() const {
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? model_->RowToLayer(current.row()) : 0;
}

void CSetupLayers::RefreshAllRows() {
    model_->Refill();
}

void CSetupLayers::PrintTable() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        Print(printer);
    }
}

void CSetupLayers::Print(QPrinter& printer) const {
    PrintTableView(printer, *grid_, true,
                   {QStringLiteral("Layers"), QString::fromStdString(GetJobTitle())});
}

void CSetupLayers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at the first showing, when the layout has given the grid its real width, which the
    // default widths are scaled to. Later showings keep what the user has set. Scrolling comes
    // last because the row height may have changed.
    if (!geometryApplied_) {
        geometryApplied_ = true;
        ApplyGeometry();
        grid_->scrollTo(grid_->currentIndex());
    }
}

// A left click that reaches the dialog itself, beside the controls, drops the row selection.
void CSetupLayers::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        grid_->clearSelection();
    }
    QDialog::mousePressEvent(event);
}

void CSetupLayers::ApplyGeometry() {
    const LAYERS_DIALOG_GEOMETRY& saved = LayersDialogGeometry();
    std::array<int, 12> widths = saved.widths;
    // No saved widths: the defaults are scaled to fill the grid. At a grid width of 1112 the
    // factor is (1112 - 12) / 550 = 2, giving a row header of 80 and a second column of 240. A
    // saved row height is applied just along with saved widths.
    if (saved.widths[0] == 0) {
        int sum = 0;
        for (int width : kDefaultWidths) {
            sum += width;
        }
        const double factor =
            static_cast<double>(grid_->width() - kClientMargin) / static_cast<double>(sum);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] = static_cast<int>(std::lround(kDefaultWidths[i] * factor));
        }
    } else if (saved.rowHeight != 0) {
        grid_->verticalHeader()->setDefaultSectionSize(saved.rowHeight);
    }
    grid_->verticalHeader()->setFixedWidth(widths[0]);
    for (int column = 0; column < kLayersColumnCount; ++column) {
        // Shifted by one because entry 0 belongs to the row header; SaveGeometry uses the same
        // layout.
        grid_->setColumnWidth(column, widths[static_cast<std::size_t>(column) + 1]);
    }
}

void CSetupLayers::SaveGeometry() const {
    LAYERS_DIALOG_GEOMETRY& saved = LayersDialogGeometry();
    saved.widths[0] = grid_->verticalHeader()->width();
    for (int column = 0; column < kLayersColumnCount; ++column) {
        saved.widths[static_cast<std::size_t>(column) + 1] = grid_->columnWidth(column);
    }
    saved.rowHeight = grid_->verticalHeader()->defaultSectionSize();
}

void CSetupLayers::accept() {
    // Text still in an open cell editor has to reach the model before the dialog closes.
    CommitPendingEdit();
    // A single selected row wins over the current one. With row 3 current and row 7 selected, row
    // 7's layer becomes current; with 7 and 8 selected, or none, it is row 3's. Layer 0 leaves the
    // current layer as it is.
    const QModelIndexList selected = grid_->selectionModel()->selectedRows();
    const int layer =
        selected.size() == 1 ? model_->RowToLayer(selected.front().row()) : CurrentRowLayer();
    if (layer != 0) {
        SetCurrentLayer(layer);
    }
    byBoardLayerChoice = byBoardLayer_->isChecked();
    QDialog::accept();
}

void CSetupLayers::CopyEditToSelectedRows(int row, int column) {
    // Called after an edit in the model. copying_ stops the copies made below from starting
    // another round should they report edits themselves. An edit in a row outside the selection
    // stays in that row.
    if (copying_ || !grid_->selectionModel()->isRowSelected(row, {})) {
        return;
    }
    copying_ = true;
    const int from = model_->RowToLayer(row);
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) {
        // With rows 2, 4 and 5 selected and an edit in row 4, rows 2 and 5 receive it; rows
        // without a layer are passed over.
        if (index.row() != row && model_->RowToLayer(index.row()) != 0) {
            model_->CopyColumnToRow(column, from, index.row());
        }
    }
    copying_ = false;
}

void CSetupLayers::SelectLoadedRows() {
    // The ranges are gathered first and applied in one step that replaces the old selection. Each
    // spans all columns because selectedRows() returns just the rows selected in full.
    QItemSelection loaded;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const int layer = model_->RowToLayer(row);
        if (layer != 0 && LayerHasData(layer)) {
            loaded.select(model_->index(row, 0), model_->index(row, kLayersColumnCount - 1));
        }
    }
    grid_->selectionModel()->select(loaded, QItemSelectionModel::ClearAndSelect);
}

void CSetupLayers::InvertSelection() {
    QItemSelection all(model_->index(0, 0),
                       model_->index(model_->rowCount() - 1, kLayersColumnCount - 1));
    // Toggles the whole table in one step: of rows 0 to 4 with 1 and 2 selected, rows 0, 3 and 4
    // are selected afterwards.
    grid_->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

void CSetupLayers::DeleteSelectedRows() {
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) {
        // A row can stand for more than one layer, so all of its layers are deleted, not just the
        // one RowToLayer names.
        for (int layer : model_->RowLayers(index.row())) {
            DeleteLayerCompletely(layer);
        }
    }
    model_->Refill();
}

bool CSetupLayers::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the event from the grid. Drops and cell buttons get their turn first,
    // and a remaining right click is swallowed; the context menu request is a separate event and
    // still comes through.
    if (watched == grid_->viewport() &&
        (HandleGridDrop(event) || HandleCellButton(event) || IsRightButtonEvent(*event))) {
        return true;
    }
    // A key an open cell editor left unused comes up to the grid: the grid
    // acts only on keys typed to itself.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        QApplication::focusWidget() == grid_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key that is not handled goes on to the grid, which moves the current cell or opens an
        // editor.
        if (HandleGridKey(key->key(), key->modifiers())) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keys that act on the table rather than type into a cell.
bool CSetupLayers::HandleGridKey(int key, Qt::KeyboardModifiers modifiers) {
    const int column = grid_->currentIndex().column();
    const int row = grid_->currentIndex().row();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Closes as OK without making any row's layer current.
        byBoardLayerChoice = byBoardLayer_->isChecked();
        QDialog::accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Space:
        // Space toggles a flag column or acts as the cell's button. It counts as handled in the
        // other columns too, so it does not open a cell editor there.
        if (FlagOfColumn(column) != 0) {
            model_->ToggleRowFlag(row, FlagOfColumn(column));
        } else if (column == kColColor || (column == kColName && !model_->ByBoardLayer())) {
            OnCellButton(row, column);
        }
        return true;
    case Qt::Key_A:
    case Qt::Key_I:
        // Without Ctrl these are ordinary letters and are left to the grid.
        if ((modifiers & Qt::ControlModifier) == 0) {
            return false;
        }
        key == Qt::Key_A ? grid_->selectAll() : InvertSelection();
        return true;
    default:
        break;
    }
    // The flag follows from the key and not from the column, so F toggles the fill flag even with
    // the visibility cell current. 0 means the key stands for no flag.
    const std::uint8_t bit = key == Qt::Key_V   ? kLayerVisible
                             : key == Qt::Key_N ? kLayerNegative
                             : key == Qt::Key_S ? kLayerScratch
                             : key == Qt::Key_F ? kLayerFill
                                                : 0;
    const bool typingColumn =
        column == kColBoardLayer || column == kColName || column == kColType || column == kColColor;
    // In the text columns the letter has to start an editor: V in the name column types a v, while
    // V in a flag column toggles visibility. Ctrl combinations are left to the grid as well.
    if (bit == 0 || typingColumn || (modifiers & Qt::ControlModifier) != 0) {
        return false;
    }
    model_->ToggleRowFlag(row, bit);
    return true;
}

} // namespace kv
