#pragma once

#include "app/frame/frame_settings.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "geometry/primitives/point.hpp"

#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace kv {

// What the two Go To dialogs share: the two fields, the origin kind's radio
// group and the relative origin shown beside it. The point is seen from the
// origin kind's origin (the caller converts); OK writes it and stores the
// kind for the current relative flag.
class CMoveToDlgBase : public ExchangeDialog {
public:
    OriginKind Kind() const { return kind_; }

protected:
    CMoveToDlgBase(bool focusX, lPOINT& point, QWidget* parent);

    // The fields' rows above the origin group, the extra buttons below it.
    void Build(const QString& firstLabel, const QString& secondLabel, QWidget* extraButtons);
    void FocusStartField();
    void ExchangeOriginKind(DialogExchange& exchange);

    QLineEdit* first_;
    QLineEdit* second_;
    lPOINT& point_;

private:
    QButtonGroup* origin_;
    QLabel* relativeOrigin_;
    OriginKind kind_;
    bool focusX_;
};

// "Move Cursor To (mm)": X and Y in the display units, each read as a
// coordinate expression; Copy, Paste, and the jumps to the absolute and the
// relative origin (which close the dialog with Cancel and move the cursor).
class CMoveToDlg : public CMoveToDlgBase {
public:
    CMoveToDlg(bool focusX, lPOINT& point, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void Copy();
    void Paste();
    void JumpTo(lPOINT point);
};

// "Move Cursor To (Polar Coordinates)": the radius in the display units and
// the angle in degrees (-360..360).
class CMoveToPolarDlg : public CMoveToDlgBase {
public:
    CMoveToPolarDlg(bool focusX, lPOINT& point, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;
};

} // namespace kv
