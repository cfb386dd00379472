#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace kv {

// "File": a path in an edit ("path") with "&Browse" (a "Browse Files" dialog
// over the filter) and "&Edit" (the file in the desktop's program for it;
// absent when editing is not allowed). OK writes the trimmed path into the
// caller's string.
class CBrowseEdit : public QDialog {
public:
    CBrowseEdit(const std::string& title, std::string* path, const std::string& filter,
                bool editAllowed, QWidget* parent = nullptr);

    void accept() override;

private:
    void Browse();

    QLineEdit* edit_;
    std::string* path_;
    std::string filter_;
};

} // namespace kv
