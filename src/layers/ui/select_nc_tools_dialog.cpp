/*
 * Lets the user pick from the tool numbers in use in a job and selects the elements that have
 * them. The constructor counts the use once, so the list is a snapshot from the moment of opening.
 * accept() gathers the selected rows into chosen_, and after OK the command passes the layers and
 * chosen tools to view::SelectElementsOfTools.
 */
#include "layers/ui/select_nc_tools_dialog.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/ui/nc_tools_list.hpp"
#include "view/selection/selection_codes.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace kv {

CSelectNcTools::CSelectNcTools(Job& job, QWidget* parent)
    : QDialog(parent), list_(new NcToolsListCtrl(job.board.tools, this)) {
    setWindowTitle(QStringLiteral("Select Elements with Tool Numbers"));
    view::NC_TOOL_USE use = view::CountNcToolUse(job);
    layers_ = use.layers;
    list_->setObjectName(QStringLiteral("1332"));
    list_->InsertToolColumns();
    // Takes the map over by swapping, so use.counts no longer holds the counts afterwards.
    list_->FillTools(use.counts);
    auto* layers = new QLabel(this);
    layers->setObjectName(QStringLiteral("1116"));
    {
        // FormatLayerSetText is given no job, so this one is made current for the call; the block
        // ends that right after.
        const CurrentJobScope current(job);
        layers->setText(QString::fromStdString(FormatLayerSetText(layers_, true)));
    }
    QDialogButtonBox* buttons = MakeDialogOkCancel(*this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Select"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(layers);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

void CSelectNcTools::accept() {
    // Emptied first so that the set holds just the present selection. With no row selected it
    // stays empty and the dialog still closes with OK.
    chosen_.clear();
    list_->ForEachSelectedTool([this](std::uint32_t tool) { chosen_.insert(tool); });
    QDialog::accept();
}

void AddSelectNcToolsCommand(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdSelectByToolNumber,
                      {[parent] {
                           // Fetched when the command runs, not when the hooks are set, and the
                           // same job serves both the dialog and the selection.
                           Job& job = CurrentJob();
                           CSelectNcTools dialog(job, parent);
                           if (dialog.exec() == QDialog::Accepted) {
                               view::SelectElementsOfTools(job, dialog.Layers(),
                                                           dialog.ChosenTools());
                           }
                       },
                       [] { return HighestUsedLayer() > 0; },
                       {}});
}

void InstallSelectNcToolsCommand() {
    AddCommandExtension(AddSelectNcToolsCommand);
}

} // namespace kv
