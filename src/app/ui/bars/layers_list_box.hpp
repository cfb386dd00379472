#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace kv {

// The Layers bar's drag of a layer: the layer number as text.
inline constexpr const char* kLayerDragMimeType = "application/x-kelvarine-layer";

// The 255 layers as rows; the delegate draws them from the layer table, the
// hint is the row's tool tip.
class LayersListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
};

class CLayersListBox;

// One line: "%c%3d%c", the colour swatch, the name and type, the frame.
class LayerLineDelegate : public QStyledItemDelegate {
public:
    explicit LayerLineDelegate(CLayersListBox& list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CLayersListBox& list_;
};

// The list of all layers: a click makes a layer current, double clicks with
// Shift and Ctrl show and hide ranges, N, S and V act on the selected layer
// while the shortcuts are on, Enter toggles it, Space and a right click open
// the layer menu; a line dragged onto another moves its layer there, files
// dropped on a line are imported from its layer on.
class CLayersListBox : public QListView {
public:
    explicit CLayersListBox(QWidget* parent = nullptr);

    // The list's font from the settings; the line height and swatch offset
    // follow it.
    void ApplyListFont();
    const QFont& ListFont() const { return font_; }
    int LineHeight() const { return lineHeight_; }
    int SwatchOffset() const { return swatchOffset_; }
    // Redraws the list when a visible line's state differs from the one it
    // was drawn with, and selects the current layer's line.
    void Refresh();
    // What a line was last drawn with (the drawing stores it).
    void StoreLineState(int layer, std::uint16_t state);
    // The layer the list selected, 0 before any.
    int SelectedLayer() const;
    // The layer menu of the line, built for its layer as it opens.
    void ShowLayerMenu(int layer, const QPoint& globalPos);
    // Where the view's focus goes after a double click.
    void SetFocusTarget(QWidget* target) { focusTarget_ = target; }
    // Lines repainted since the list was made.
    int Repaints() const { return repaints_; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // The layer of the line at the point of the viewport; 0 outside the lines.
    int LayerAt(const QPoint& pos) const;
    void SelectLayerLine(int layer);
    void MakeCurrentFromList(int layer);
    bool IsListKey(const QKeyEvent& key) const;
    void DropLayer(int source, int target);
    void DropFiles(int layer, const std::vector<std::string>& paths);

    LayersListModel model_;
    LayerLineDelegate delegate_;
    std::array<std::uint16_t, 256> lineStates_{};
    QFont font_;
    int lineHeight_ = 0;
    int swatchOffset_ = 0;
    int previousLayer_ = 0;
    bool selecting_ = false;
    QWidget* focusTarget_ = nullptr;
    QPoint pressPos_;
    int pressLayer_ = 0;
    int dropMarkLayer_ = 0;
    int repaints_ = 0;
};

} // namespace kv
