#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv {

struct ARC_CHORD_PARAMS;

// "Convert Arcs To Chords Method": the method ("Chord &length:", "Chord
// &angle:", "&Bounded angle" with its "&Minimum chord length:" and
// "&Desired angle:", "&Sagitta:") and its lengths and angles; OK writes all
// six fields back. The note that only active layers are worked on goes when
// `selectionOnly` is set.
class CToChordsDlg final : public ExchangeDialog {
public:
    CToChordsDlg(ARC_CHORD_PARAMS& params, bool selectionOnly, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    ARC_CHORD_PARAMS& params_;
    std::array<QRadioButton*, 4> methods_{};
    QLineEdit* chordLength_;
    QLineEdit* chordAngle_;
    QLineEdit* minChordLength_;
    QLineEdit* desiredAngle_;
    QLineEdit* sagitta_;
    QLabel* note_;
};

} // namespace kv
