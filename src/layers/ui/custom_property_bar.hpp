#pragma once

#include <QComboBox>
#include <QWidget>

class QCheckBox;

namespace kv {

// The property texts of the current element, refilled as the list drops
// down; without any, the box's own text is its only line.
class CustomPropertyCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;
};

// The Custom Properties bar's body: "Only" ("only") limits selection to the
// current custom property, the box ("property") names it (an unknown name
// leaves it as it was) and "<" ("new") composes a new one in the property
// editor. Each gives the view the focus back.
class CCustomPropDlg : public QWidget {
public:
    explicit CCustomPropDlg(QWidget& view, QWidget* parent = nullptr);

protected:
    // The box's text is taken when it loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommitText();
    void NewProperty();

    QWidget& view_;
    QCheckBox* only_;
    CustomPropertyCombo* combo_;
};

// Puts the body into the Custom Properties bar of every main frame made from
// now on.
void InstallCustomPropertyBar();

} // namespace kv
