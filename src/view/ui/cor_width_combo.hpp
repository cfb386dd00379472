#pragma once

#include <QComboBox>
#include <QString>

namespace kv::view {

// A combo box whose drop-down list is widened to its longest entry: fitted
// once, at the first drop-down after entries were added through
// ComboAddStringMarked.
class CCorWidthComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CCorWidthComboBox(QWidget* parent = nullptr);

    void showPopup() override;

    bool widthDirty = false;
};

// Adds the entry and leaves the drop-down width to be fitted.
void ComboAddStringMarked(CCorWidthComboBox& combo, const QString& text);
// Fits the drop-down width now: the widest entry with a scroll bar beside it,
// plus a digit's width.
void FitDroppedWidth(QComboBox& combo);

} // namespace kv::view
