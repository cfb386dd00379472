#pragma once

#include <QFileDialog>
#include <string>

class QLineEdit;

namespace kv {

// A file dialog that chooses a folder: the folder typed into "Current
// Folder:" (edit "folderEdit", following the folder the dialog shows), or
// the shown one when the edit is empty. "Select" refuses a doubled '/' after
// the start ("Invalid Folder") and a missing folder ("Folder does not
// exist.") and stays open.
class CSelectFolderDialog : public QFileDialog {
public:
    CSelectFolderDialog(const std::string& initialFolder, const std::string& title,
                        QWidget* parent = nullptr);

    // After OK: the chosen folder with one trailing '/'.
    const std::string& GetFolder() const { return folder_; }
    void SetFolder(const std::string& folder) { folder_ = folder; }
    void SetTitle(const std::string& title);

    void accept() override;

private:
    QLineEdit* edit_;
    std::string folder_;
};

// Runs the picker in the folder ("Select folder" when the title is empty);
// on OK the folder becomes the chosen one and the result is true.
bool SelectFolder(std::string& folder, const std::string& title, QWidget* parent = nullptr);

} // namespace kv
