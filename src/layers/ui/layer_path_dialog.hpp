#pragma once

#include "layers/table/layer_name_edits.hpp"

#include <QDialog>
#include <string>

class QButtonGroup;

namespace kv {

// "Manipulate layer name for selected layers": what Path does to the names,
// the current folder shown under its choice and the job's under its own.
class CF10DlgOnPath : public QDialog {
public:
    CF10DlgOnPath(const std::string& currentFolder, const std::string& jobFolder,
                  QWidget* parent = nullptr);

    LayerPathOperation Operation() const;

private:
    QButtonGroup* choices_ = nullptr;
};

} // namespace kv
