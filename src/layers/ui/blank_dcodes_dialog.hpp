#pragma once

#include "layers/dcodes/blank_dcodes.hpp"

#include <QDialog>
#include <cstdint>
#include <vector>

class QListWidget;

namespace kv {

class CommandTable;
class DCODE_TABLE;

// "Blank D Codes": the used D-codes in a list of visible and a list of blank
// ones, by number; the arrows (or a double click) move the selected items
// across, and OK sets each D-code's state from its list and says how many
// changed. Nothing changes before OK. Modal, UI thread only.
class BlankDCodesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit BlankDCodesDialog(DCODE_TABLE& table, QWidget* parent = nullptr);

    QListWidget& VisibleList() const { return *visible_; }
    QListWidget& BlankList() const { return *blank_; }

    void accept() override;

private:
    // Moves the selected items of one list to the other.
    void Move(QListWidget& fromList, std::vector<std::int32_t>& from, QListWidget& toList,
              std::vector<std::int32_t>& to);

    DCODE_TABLE& table_;
    BLANK_DCODE_LISTS lists_;
    QListWidget* visible_;
    QListWidget* blank_;
};

// Blank D Codes (32807, Shift+H in the view's keys) in the main frame: the
// dialog, then the job's data changed and redrawn whatever it returned.
void AddBlankDCodesCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
