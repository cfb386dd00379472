#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "geometry/primitives/rect.hpp"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

// "Frame Around Active Data": the Surround command's margins and whether
// scratch elements count, from and to the frame commands' settings.
class CFrameDataDlg : public ExchangeDialog {
public:
    explicit CFrameDataDlg(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    QLineEdit* marginX_;
    QLineEdit* marginY_;
    QCheckBox* scratch_;
};

// "Frame": the frame's two corners typed in the display units; OK makes them
// the frame (SetFrameOrWorkspace).
class CSetupFrameCorners : public ExchangeDialog {
public:
    explicit CSetupFrameCorners(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void ShowBox(const lRECT& box);

    QLineEdit* fields_[4];
    QPushButton* aroundData_;
};

// "Method for correcting self-intersecting polygons": even-odd or non-zero
// fill, from and to the settings; OK records WellFormedMethod.
class CPolyWFMethodDlg : public ExchangeDialog {
public:
    explicit CPolyWFMethodDlg(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    QRadioButton* evenOdd_;
    QRadioButton* nonZero_;
};

} // namespace kv
