#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>

namespace kv {

// Draws item i of a colour combo as a swatch of colour table entry i + 1,
// 2 pixels inside the item, framed black when selected and white when not;
// an item past the table (i + 1 >= 16) gets only the frame.
class ColorItemDelegate : public QStyledItemDelegate {
public:
    ColorItemDelegate(const std::array<QColor, 16>& colors, int itemHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::array<QColor, 16>& colors_;
    int itemHeight_;
};

// The combo box of the 15 layer colours; every item has the same height.
class C15Colors : public QComboBox {
public:
    // Entries are 0x00BBGGRR; entry i + 1 is the colour of item i.
    C15Colors(const std::array<std::uint32_t, 16>& colorTable, int itemHeight,
              QWidget* parent = nullptr);

    QColor ColorOfItem(int item) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QColor, 16> colors_;
};

} // namespace kv
