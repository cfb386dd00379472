#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv {

class Job;
struct DC_SHAPE;

// "Custom Aperture": the file name ("file") and custom kind ("type": "MDA",
// "GerberX", "Subfigure") of an M shape, stored into it on OK; Build Shape
// from the frame's elements ("buildShape"), Make Primitives at the cursor
// ("makePrimitives"), Browse, Import and Export ("browse", "import",
// "export"). The buttons that read or write the D-code being edited are off
// without one, and those that treat the shape as a file or primitives are
// off for a subfigure. File names are taken relative to the job's folder.
class CCustomDialog final : public ExchangeDialog {
public:
    CCustomDialog(Job& job, DC_SHAPE& shape, bool recordGiven, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void OnBuildShape();
    void OnMakePrimitives();
    void OnBrowse();
    void OnImport();
    void OnExport();
    // The field as a first file name for the file dialogs; empty when it
    // names no file.
    std::string InitialFileName() const;
    // The chosen path into the field, relative to the job's folder when it
    // lies there.
    void ShowChosenPath(const std::string& path);
    // That, and the fields stored; false when a field is refused.
    bool TakeChosenPath(const std::string& path);

    Job& job_;
    DC_SHAPE& shape_;
    QLineEdit* file_;
    QComboBox* kind_;
    QPushButton* buildShape_;
    QPushButton* makePrimitives_;
    QPushButton* import_;
    QPushButton* export_;
};

} // namespace kv
