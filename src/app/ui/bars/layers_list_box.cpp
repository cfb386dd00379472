/*
 * Shows layers 1 to 255 as a list and turns mouse, key and drop input into layer actions. The
 * model gives the row count and the tips, while the delegate draws each line straight from the
 * board's state and reports to the list what it drew. A refresh compares these stored states with
 * the present ones and repaints only on a difference. Selection works both ways: a line chosen by
 * the user becomes the current layer, while a line selected by code is guarded by selecting_ so
 * that it does not set the layer again. Row and layer differ by one, and layer 0 stands for no
 * line.
 */
#include "app/ui/bars/layers_list_box.hpp"

#include "app/document/job_change.hpp"
#include "app/frame/dropped_files.hpp"
#include "app/frame/layers_list_actions.hpp"
#include "app/frame/layers_list_lines.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/bars/layers_context_menu.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/text/format.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/input/layer_set_move.hpp"
#include "view/input/tool_state.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <cstdlib>

namespace kv {

namespace {

// Row 0 is layer 1 and row 254 is layer 255.
constexpr int kListLayers = 255;
constexpr int kLineHeightExtra = 5;
const QColor kUnfocusedSelection(192, 0, 0);

QColor LayerQColor(int layer) {
    const std::uint32_t value = view::GetLayerColor(layer);
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    return {static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8) & 0xFFU),
            static_cast<int>((value >> 16) & 0xFFU)};
}

bool IsMarkedByTool(int layer) {
    // The set is optional, and without one no layer is marked.
    const std::optional<SET_OF_SMALL_INTS>& marked = view::MoveLayerSet();
    return marked && marked->Intersects(SingleLayerSet(layer));
}

void PaintSwatch(QPainter& painter, const QRect& box, LayerSwatch swatch, const QColor& color) {
    // drawRect with a thin pen draws its right and bottom edges one pixel outside the rectangle,
    // so the frame is made one pixel smaller to stay in the box.
    const QRect frame = box.adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    switch (swatch) {
    case LayerSwatch::kSolid:
        painter.fillRect(box, color);
        break;
    case LayerSwatch::kFrame:
        painter.setPen(color);
        painter.drawRect(frame);
        break;
    case LayerSwatch::kCrossHatch:
        painter.fillRect(box, QBrush(color, Qt::DiagCrossPattern));
        break;
    case LayerSwatch::kWhiteFrame:
        painter.setPen(Qt::white);
        painter.drawRect(frame);
        break;
    }
}

unsigned ClickModifiers(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) != 0 ? kLayerClickShift : 0U) |
           ((modifiers & Qt::ControlModifier) != 0 ? kLayerClickCtrl : 0U);
}

} // namespace

int LayersListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which is a line itself, has no rows below it.
    return parent.isValid() ? 0 : kListLayers;
}

QVariant LayersListModel::data(const QModelIndex& index, int role) const {
    const int layer = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(LayerNameText(layer, false));
    case Qt::ToolTipRole:
        return QString::fromStdString(LayerHintText(layer));
    default:
        return {};
    }
}

LayerLineDelegate::LayerLineDelegate(CLayersListBox& list)
    : QStyledItemDelegate(&list), list_(list) {}

void LayerLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int layer = index.row() + 1;
    const QRect line = option.rect;
    const char status = LayerStatusCharacter(layer);
    const LayerSwatch swatch = LayerSwatchOf(layer);
    // Records the state that this painting shows. Refresh compares against it, so leaving this out
    // would make it repaint at every call.
    list_.StoreLineState(layer, LayerLineState(layer));
    painter->save();
    painter->fillRect(line, Qt::white);
    painter->setFont(list_.ListFont());
    painter->setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(
        line, flags, QString::fromStdString(LayerNumberText(layer, IsMarkedByTool(layer), status)));
    const QRect box(line.left() + list_.SwatchOffset(), line.top() + 1,
                    LayerSwatchWidth(line.height()), line.height() - 2);
    PaintSwatch(*painter, box, swatch, LayerQColor(layer));
    const std::string name = LayerNameText(layer, LayersListOption(kLayersListShowTypesBit));
    if (!name.empty()) {
        painter->setPen(Qt::black);
        // right() is the last pixel column inside the box, so adding 2 leaves a gap of one pixel:
        // a box from 40 to 59 puts the name at 61.
        painter->drawText(line.adjusted(box.right() + 2 - line.left(), 0, 0, 0), flags,
                          QString::fromStdString(name));
    }
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // Every line gets a frame, but on an unselected line it is white on white and can't be seen. A
    // selected one is black with the focus and dark red without it.
    painter->setPen(!selected          ? QColor(Qt::white)
                    : list_.hasFocus() ? QColor(Qt::black)
                                       : kUnfocusedSelection);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(line.adjusted(0, 0, -1, -1));
    painter->restore();
}

QSize LayerLineDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                  const QModelIndex& /*index*/) const {
    return {list_.viewport()->width(), list_.LineHeight()};
}

CLayersListBox::CLayersListBox(QWidget* parent)
    : QListView(parent), model_(this), delegate_(*this) {
    setModel(&model_);
    setItemDelegate(&delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // All lines have the height from LineHeight, so the view may measure one and use it for the
    // rest.
    setUniformItemSizes(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // A starting value for lines that have not been painted yet.
    lineStates_.fill(0xFFFF);
    // Must come before any layout or Refresh, since it sets the line height that sizeHint returns
    // and Refresh divides by.
    ApplyListFont();
    SelectLayerLine(CurrentLayer());
}

void CLayersListBox::ApplyListFont() {
    const ListFontChoice choice = GetListFont();
    font_ = QFont(QString::fromStdString(choice.face));
    // The stored height can be negative, as the font dialog's result is, while Qt wants a positive
    // pixel size.
    font_.setPixelSize(std::abs(choice.height));
    const QFontMetrics metrics(font_);
    // The swatches start after the width of this sample text, so they line up whatever number a
    // line shows.
    swatchOffset_ = metrics.horizontalAdvance(QStringLiteral(">255+"));
    lineHeight_ = metrics.height() + kLineHeightExtra;
    // A new font changes the line height, so the lines have to be laid out again and not just
    // repainted.
    doItemsLayout();
    viewport()->update();
}

void CLayersListBox::StoreLineState(int layer, std::uint16_t state) {
    // Indexed by the layer number itself, not by the row, so slot 0 stays unused and layer 255
    // needs a slot of its own.
    lineStates_[static_cast<std::size_t>(layer)] = state;
    ++repaints_;
}

void CLayersListBox::Refresh() {
    SelectLayerLine(CurrentLayer());
    // The line at the top edge of the viewport; 0 means that no line is there and nothing can be
    // out of date.
    const int first = LayerAt(QPoint(1, 0));
    if (first == 0) {
        return;
    }
    // Rounds up so that a partly visible last line counts: a height of 100 with lines of 19 gives
    // 118 / 19 = 6, five full lines and a piece of the sixth.
    const int visible = (viewport()->height() + lineHeight_ - 1) / lineHeight_;
    for (int layer = first; layer < first + visible && layer <= kListLayers; ++layer) {
        if (lineStates_[static_cast<std::size_t>(layer)] != LayerLineState(layer)) {
            // One changed line is enough to repaint the viewport, and that painting stores the new
            // states of the lines it draws, so the search can stop.
            viewport()->update();
            return;
        }
    }
}

int CLayersListBox::SelectedLayer() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

int CLayersListBox::LayerAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() + 1 : 0;
}

void CLayersListBox::SelectLayerLine(int layer) {
    // Also drops layer 0, so callers need not test for it, and a line that is already selected.
    if (layer < 1 || layer > kListLayers || layer == SelectedLayer()) {
        return;
    }
    // setCurrentIndex calls selectionChanged before it returns. The flag tells that method that
    // the change came from code and not from the user.
    selecting_ = true;
    setCurrentIndex(model_.index(layer - 1));
    selecting_ = false;
}

void CLayersListBox::MakeCurrentFromList(int layer) {
    // Kept for the double click. Its first press already makes the line current, so the layer
    // before it would otherwise be lost: from layer 3, a double click on 7 finds 3 here.
    previousLayer_ = CurrentLayer();
    if (layer == previousLayer_) {
        ShowLayerDescription(layer);
        return;
    }
    view::SetCurrentLayer(CurrentJob(), layer, true);
    // While the one-layer move is the current tool, its command is posted again after the change
    // of layer.
    if (view::Tools().current.command == view::kToolMoveOneLayer) {
        PostCommandToMainFrame(view::kToolMoveOneLayer);
    }
}

void CLayersListBox::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    // The new selection can be empty, for example when a selection is just cleared, and then there
    // is no first index to read.
    if (!selecting_ && !selected.indexes().isEmpty()) {
        MakeCurrentFromList(selected.indexes().front().row() + 1);
    }
}

bool CLayersListBox::IsListKey(const QKeyEvent& key) const {
    switch (key.key()) {
    case Qt::Key_N:
    case Qt::Key_S:
    case Qt::Key_V:
        // The letters count only without a modifier and while shortcuts are enabled. The keys
        // below count with any modifier.
        return key.modifiers() == Qt::NoModifier && LayersListOption(kLayersListShortcutsBit);
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool CLayersListBox::event(QEvent* event) {
    // The frame's shortcuts win over the list's own keys, except those the
    // list acts on.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as a normal key press; otherwise a
        // matching shortcut gets it. Returning true in both cases keeps the base class from
        // claiming further keys.
        key->setAccepted(IsListKey(*key));
        return true;
    }
    return QListView::event(event);
}

void CLayersListBox::keyPressEvent(QKeyEvent* event) {
    const int layer = SelectedLayer();
    if (!IsListKey(*event)) {
        // An ignored key event is passed on to the parent widget.
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_N:
        FlipBoardLayerFlag(layer, kLayerNegative);
        break;
    case Qt::Key_S:
        ToggleLayerFlag(layer, kLayerScratch);
        break;
    case Qt::Key_V:
        FlipBoardLayerFlag(layer, kLayerVisible);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ToggleLayerShown(layer);
        break;
    case Qt::Key_Space:
        // Opens the menu at the lower left corner of the selected line, since a key press has no
        // pointer position of its own.
        ShowLayerMenu(layer, viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft()));
        break;
    default:
        // The base class moves the selection for arrow, page, Home and End keys. This leads
        // through selectionChanged to MakeCurrentFromList.
        QListView::keyPressEvent(event);
        break;
    }
}

void CLayersListBox::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    // A press with another button or below the lines stores 0, and then no drag can start from it.
    pressLayer_ = event->button() == Qt::LeftButton ? LayerAt(pressPos_) : 0;
    QListView::mousePressEvent(event);
}

void CLayersListBox::mouseMoveEvent(QMouseEvent* event) {
    // The move is not passed to the base class, so pulling the pointer over other lines with the
    // button down does not select them.
    if (pressLayer_ == 0 || (event->buttons() & Qt::LeftButton) == 0 ||
        (event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance()) {
        return;
    }
    // Taken and cleared in one step: a press starts at most one drag, even if more moves arrive.
    const int source = std::exchange(pressLayer_, 0);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The layer travels as decimal text, 12 as "12", and dropEvent reads it back. The drag object
    // takes ownership of the data.
    mime->setData(kLayerDragMimeType, QByteArray::number(source));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void CLayersListBox::mouseReleaseEvent(QMouseEvent* event) {
    pressLayer_ = 0;
    QListView::mouseReleaseEvent(event);
}

void CLayersListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const int layer = LayerAt(event->position().toPoint());
    if (layer == 0) {
        return;
    }
    if (focusTarget_ != nullptr) {
        focusTarget_->setFocus();
    }
    // With no earlier layer on record, the clicked one stands for both.
    const int previous = previousLayer_ != 0 ? previousLayer_ : layer;
    const bool changedData =
        ApplyLayerDoubleClick(previous, layer, ClickModifiers(event->modifiers()));
    if (changedData) {
        // The change is marked before the redraw is requested.
        Board().dataChanged = 1;
        RedrawViewIfChanged();
    }
    RefreshLayerBars();
}

void CLayersListBox::contextMenuEvent(QContextMenuEvent* event) {
    const int layer = LayerAt(event->pos());
    if (layer == 0) {
        return;
    }
    SelectLayerLine(layer);
    // SelectLayerLine keeps selectionChanged from making the layer current, so it is done here.
    // This also covers a line that was selected already. The menu's posted commands then find the
    // clicked layer as the current one.
    MakeCurrentFromList(layer);
    ShowLayerMenu(layer, event->globalPos());
}

void CLayersListBox::ShowLayerMenu(int layer, const QPoint& globalPos) {
    if (layer == 0) {
        return;
    }
    RunLayerMenu(layer, globalPos, this);
}

void CLayersListBox::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() || mime->hasFormat(kLayerDragMimeType)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CLayersListBox::dragMoveEvent(QDragMoveEvent* event) {
    const int layer = LayerAt(event->position().toPoint());
    if (layer == 0) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
    // The mark is kept for dragged layers, not for files, and the viewport is repainted only when
    // the pointer reaches another line. Off the lines layer is 0, which takes the mark away.
    if (event->mimeData()->hasFormat(kLayerDragMimeType) && layer != dropMarkLayer_) {
        dropMarkLayer_ = layer;
        viewport()->update();
    }
}

void CLayersListBox::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    dropMarkLayer_ = 0;
    viewport()->update();
}

void CLayersListBox::dropEvent(QDropEvent* event) {
    const int layer = LayerAt(event->position().toPoint());
    const QMimeData* mime = event->mimeData();
    // The mark goes before the drop is handled, because handling it may open a question.
    dropMarkLayer_ = 0;
    viewport()->update();
    event->acceptProposedAction();
    if (mime->hasFormat(kLayerDragMimeType)) {
        // Text that is not a number reads as 0, which DropLayer refuses.
        DropLayer(mime->data(kLayerDragMimeType).toInt(), layer);
        return;
    }
    std::vector<std::string> paths;
    for (const QUrl& url : mime->urls()) {
        // Addresses that are not local files are left out, since the import works on paths.
        if (url.isLocalFile()) {
            paths.push_back(url.toLocalFile().toStdString());
        }
    }
    DropFiles(layer, paths);
}

void CLayersListBox::DropLayer(int source, int target) {
    if (target == 0 || source < 1 || source > kListLayers || IsPointlessLayerDrop(source, target)) {
        return;
    }
    if (LayersListOption(kLayersListAskBeforeInsertBit)) {
        const int answer = AskYesNoDontAskAgain(
            FormatString("Layer #%d will be inserted before layer #%d.\nAre you sure?", source,
                         target),
            this);
        // Stopping the question is separate from the answer. "No" with stop cancels this drop and
        // still turns the option off, so the next drop moves its layer without asking.
        if (answer == kDontAskNoAndStop || answer == kDontAskYesAndStop) {
            SetLayersListOption(kLayersListAskBeforeInsertBit, false);
        }
        // Any answer other than the two forms of yes leaves the layers as they are.
        if (answer != kDontAskYes && answer != kDontAskYesAndStop) {
            return;
        }
    }
    MoveDroppedLayer(source, target);
}

void CLayersListBox::DropFiles(int layer, const std::vector<std::string>& paths) {
    if (layer == 0) {
        return;
    }
    SelectLayerLine(layer);
    // The layer is made current before the import starts, because the import is given the job and
    // the paths but no layer.
    MakeCurrentFromList(layer);
    ImportDroppedFiles(CurrentJob(), paths);
}

void CLayersListBox::paintEvent(QPaintEvent* event) {
    // The lines are painted first so that the mark lies on top of them.
    QListView::paintEvent(event);
    if (dropMarkLayer_ == 0) {
        return;
    }
    const QRect line = visualRect(model_.index(dropMarkLayer_ - 1));
    // A scrolling view shows its content in the viewport, so the painter has to be opened on that
    // and not on the list itself.
    QPainter painter(viewport());
    // Two pixels along the top edge of the line, because a dropped layer is inserted before it.
    painter.fillRect(QRect(line.left(), line.top(), line.width(), 2), Qt::black);
}

} // namespace kv
