/*
 * Offers four ways to rewrite layer paths as radio buttons and reports the one picked. Each
 * operation's number serves as its button's id in the group, so Operation() only casts the checked
 * id back. No names are changed here; that is left to whoever reads the result.
 */
#include "layers/ui/layer_path_dialog.hpp"

#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

CF10DlgOnPath::CF10DlgOnPath(const std::string& currentFolder, const std::string& jobFolder,
                             QWidget* parent)
    : QDialog(parent), choices_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("Manipulate layer name for selected layers"));
    auto* layout = new QVBoxLayout(this);
    // A null folder means no label under the button. The label copies the text, so the pointer has
    // to be valid just for the call.
    const auto addChoice = [&](LayerPathOperation operation, const char* text,
                               const std::string* folder) {
        auto* button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::number(static_cast<int>(operation)));
        choices_->addButton(button, static_cast<int>(operation));
        layout->addWidget(button);
        if (folder != nullptr) {
            layout->addWidget(new QLabel(QString::fromStdString(*folder), this));
        }
    };
    addChoice(LayerPathOperation::StripPath, "&Strip path (leave only name)", nullptr);
    addChoice(LayerPathOperation::RelativeToCurrent, "Make &relative to current directory",
              &currentFolder);
    addChoice(LayerPathOperation::RelativeToJob, "Make relative to &job directory", &jobFolder);
    addChoice(LayerPathOperation::FullPath, "&Fill in full path (prefix by job directory)",
              nullptr);
    // With nothing checked, checkedId() would return -1 and Operation() would cast that to a value
    // outside the listed choices.
    choices_->button(static_cast<int>(LayerPathOperation::StripPath))->setChecked(true);
    layout->addWidget(MakeDialogOkCancel(*this));
}

LayerPathOperation CF10DlgOnPath::Operation() const {
    return static_cast<LayerPathOperation>(choices_->checkedId());
}

} // namespace kv
