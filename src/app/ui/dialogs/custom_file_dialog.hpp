#pragma once

#include <QFileDialog>
#include <functional>
#include <string>
#include <vector>

class QPushButton;

namespace kv {

// How a CCustomFileDialog is made.
struct CustomFileDialogSetup {
    // The open-file form, else the save-file form.
    bool open = true;
    std::string defaultExtension;
    std::string fileName;
    // A filter text of BuildFileDialogFilter.
    std::string filter;
    // Empty keeps Qt's text.
    std::string okText;
    std::string title;
    // The folder the dialog opens in and, after OK, the folder the user ended
    // in. Null: the current folder, which OK then moves to the folder the
    // user ended in.
    std::string* folder = nullptr;
    bool severalFiles = false;
    bool pathMustExist = false;
    // Controls shown below the file list; the dialog takes them over.
    QWidget* extraControls = nullptr;
};

// The program's file dialog: it remembers the folder the user ended in,
// may rename OK and carry extra controls. The platform's own dialog only
// when neither is asked for.
class CCustomFileDialog : public QFileDialog {
public:
    CCustomFileDialog(const CustomFileDialogSetup& setup, QWidget* parent);

    // The folder the dialog shows now.
    QString CurrentFolder() const { return directory().absolutePath(); }
    // The chosen paths in the dialog's order.
    std::vector<std::string> Paths() const;

    // A folder typed into the name box is entered, and the box emptied so
    // that a second Enter does not take the name for a file in it.
    void accept() override;
    void done(int result) override;

protected:
    // The folder the name box names, absolute or below the folder shown;
    // empty when it names none.
    QString TypedFolder() const;
    // After OK: the folder into the caller's string, or made current.
    virtual void StoreFolder();
    // Controls below the file list; the dialog takes them over.
    void AddControlsBelow(QWidget* controls);
    // A button beside OK and Cancel that runs the action, guarded; the
    // dialog must be the non-native one.
    QPushButton* AddOptionsButton(const QString& text, std::function<void()> action);

private:
    std::string* folderOut_;
};

// A CCustomFileDialog with an options button that runs the caller's action.
class CCustomFileWOptionsDialog : public CCustomFileDialog {
public:
    CCustomFileWOptionsDialog(const CustomFileDialogSetup& setup, const QString& optionsText,
                              std::function<void()> action, QWidget* parent);
};

// The plain "Browse Files" dialog behind the Browse buttons, never the
// desktop's own: a file name that is not absolute opens the dialog in the
// current folder.
class CFileBrowse : public QFileDialog {
public:
    // An empty title gives "Browse Files".
    CFileBrowse(const std::string& title, const std::string& defaultExtension,
                const std::string& fileName, const std::string& filter, bool severalFiles,
                bool open, QWidget* parent);

    std::vector<std::string> Paths() const;
};

// Runs the dialog and calls the action (when there is one) for every chosen
// path, in order, with the wait cursor; false on Cancel or when the action
// answers false. With keepCurrentFolder the current folder is put back
// whatever happens.
bool BrowseAndForEachFile(QFileDialog& dialog,
                          const std::function<bool(const std::string&)>& action,
                          bool keepCurrentFolder);
// Runs the dialog; on OK calls the action for every chosen path, guarded like
// a command, with the wait cursor; then clears the working status.
void RunFileDialogForEachPath(QFileDialog& dialog,
                              const std::function<void(const std::string&)>& action);
// A "Browse Files" dialog of text files ("txt"); on OK the path becomes the
// chosen one.
bool BrowseTextFile(std::string& path, const std::string& title, bool open, QWidget* parent);

} // namespace kv
