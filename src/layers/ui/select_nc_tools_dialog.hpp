#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <QDialog>
#include <cstdint>
#include <set>

class QLabel;

namespace kv {

class CommandTable;
class Job;
class NcToolsListCtrl;

// "Select Elements with Tool Numbers": the tools of the shown layers with
// their element counts ("1332") and the layers they were found on ("1116");
// "&Select" keeps the chosen tools.
class CSelectNcTools : public QDialog {
public:
    explicit CSelectNcTools(Job& job, QWidget* parent = nullptr);

    void accept() override;

    const SET_OF_SMALL_INTS& Layers() const { return layers_; }
    const std::set<std::uint32_t>& ChosenTools() const { return chosen_; }

private:
    SET_OF_SMALL_INTS layers_;
    std::set<std::uint32_t> chosen_;
    NcToolsListCtrl* list_;
};

// 34016: the dialog, then the selection replaced by the chosen tools'
// elements on its layers; enabled while the board holds a layer.
void AddSelectNcToolsCommand(CommandTable& commands, QWidget* parent);
// Adds it to the main frame's commands when it is made.
void InstallSelectNcToolsCommand();

} // namespace kv
