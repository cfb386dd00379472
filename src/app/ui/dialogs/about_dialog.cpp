/*
 * Builds the about box and hooks it to its menu command. The constructor stacks the head text, the
 * maker's contact lines and the buttons; the component list is put together when the user asks for
 * it. Contact details come from MakerContact(), and an entry that is empty there gets no line.
 */
#include "app/ui/dialogs/about_dialog.hpp"

#include "app/bridge/file_creation_time.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/shell/maker_contact.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/build_components.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/text/format.hpp"
#include "platform/system.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// A label whose link opens through the desktop.
QLabel* ContactLine(const std::string& text, std::string_view link, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Without a link the text is set as it is, with no anchor and no signal connection.
    if (link.empty()) {
        label->setText(QString::fromStdString(text));
        return label;
    }
    // The label shows this as rich text, so the visible text is escaped to keep characters such as
    // < and & from being read as markup.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())),
                            QString::fromStdString(text).toHtmlEscaped()));
    // A QLabel does not open links by itself unless told to; it emits linkActivated with the href,
    // which is passed to the shell here.
    QObject::connect(label, &QLabel::linkActivated, [](const QString& target) {
        platform::Processes().OpenWithShell(target.toStdString());
    });
    return label;
}

void AddContactLines(QVBoxLayout& layout, QWidget* parent) {
    const MAKER_CONTACT& contact = MakerContact();
    const std::string makerName(contact.makerName);
    if (!makerName.empty()) {
        layout.addWidget(ContactLine(FormatString("-------- %s ---------", makerName), {}, parent));
    }
    if (!contact.webAddress.empty()) {
        const std::string web(contact.webAddress);
        layout.addWidget(ContactLine(FormatString("Web: %s", web), web, parent));
    }
    if (!contact.telephone.empty()) {
        layout.addWidget(
            ContactLine(FormatString("Tel: %s", std::string(contact.telephone)), {}, parent));
    }
    if (!contact.supportEmail.empty()) {
        // The mailto: prefix goes into the link alone, so the shell gets a mail target while the
        // label shows the plain address.
        const std::string mail(contact.supportEmail);
        layout.addWidget(
            ContactLine(FormatString("Technical support: %s", mail), "mailto:" + mail, parent));
    }
}

} // namespace

// The first line is the path of the running program file, and the creation time below it is read
// from that same file on every call.
std::string ComponentListText() {
    const std::string program = GetModuleFilePath();
    std::string text = program + "\n" + bridge::GetFileCreationTime(program) + "\nComponents:\n";
    for (const BUILD_COMPONENT& component : kBuildComponents) {
        text += FormatString("%s.......Version: %s\n", std::string(component.name),
                             std::string(component.version));
    }
    return text;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    // fromUtf8 gets a bare pointer and reads up to the terminating zero, so kProductName has to be
    // zero-terminated.
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(kProductName.data())));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QLabel(QString::fromStdString(AboutHeadText(
                                kProductName, FormatVersion(RunningAppIdentity().version))),
                            this);
    head->setObjectName(QStringLiteral("head"));
    layout->addWidget(head);
    AddContactLines(*layout, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // A button with ActionRole triggers neither accepted nor rejected, so the about box stays open
    // behind the component list.
    QPushButton* more =
        buttons->addButton(QStringLiteral("&More..."), QDialogButtonBox::ActionRole);
    // Keeps Enter on OK, as a push button in a dialog is otherwise an auto-default button.
    more->setAutoDefault(false);
    connect(more, &QPushButton::clicked, [this] {
        // This box as the parent keeps the message above it although it stays on top of other
        // windows.
        QMessageBox::information(this, windowTitle(), QString::fromStdString(ComponentListText()));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void AddAboutCommand(CommandTable& commands, QWidget* parent) {
    // The statement is recorded before exec(), which blocks until the box closes, so it comes
    // ahead of whatever is recorded meanwhile. The two remaining hooks are left empty.
    commands.SetHooks(kCmdAppAbout, {[parent] {
                                         FileService().RecordMacroStatementCode(kMacroAbout, {});
                                         CAboutDlg dialog(parent);
                                         dialog.exec();
                                     },
                                     {},
                                     {}});
}

} // namespace kv
