#pragma once

#include <QDialog>
#include <string>

namespace kv {

class CommandTable;

// The program's name, version, legal notice and the maker's contact lines,
// above "&More..." (the program file and the libraries it is built with) and
// OK. It stays on top of the other windows.
class CAboutDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// "<program path>\n<its creation time>\nComponents:\n", then
// "<name>.......Version: <version>" per library the program is built with.
std::string ComponentListText();

// About (57664): records About, then shows the box.
void AddAboutCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
