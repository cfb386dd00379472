/*
 * Shows the tool table as rows parsed from the callback's text and sends edits back as text in
 * another field order. Each button runs one operation through the callback, shows its reply and
 * then reads the whole table again, so the grid follows the program's state and not its own.
 * Fields without a column travel with the row's first item until the edited text is built.
 */
#include "rout/ui/tools_setup_form.hpp"

#include "rout/tools/tools_setup_callback.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

enum Column : int { kColTool, kColType, kColDiameter, kColPads, kColPaths, kColumns };

// Fields of a line of the callback's text.
enum Field : int {
    // The order is that of the text the callback returns, with the rout feed last. EditedText
    // writes a different order, so the two must not be treated as one format.
    kFieldTool,
    kFieldType,
    kFieldDiameter,
    kFieldPads,
    kFieldPaths,
    kFieldFeed,
    kFieldSpindle,
    kFieldRetract,
    kFieldDepth,
    kFieldHits,
    kFieldRoutFeed,
    kFields
};

QTableWidgetItem* FixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

CToolsSetupForm::CToolsSetupForm(bridge::ToolsSetupCallback callback, QWidget* parent)
    : QDialog(parent), callback_(std::move(callback)) {
    setWindowTitle(tr("Tools Setup"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, kColumns, this);
    table_->setHorizontalHeaderLabels(
        {tr("Tool"), tr("Type"), tr("Diameter"), tr("Pads"), tr("Paths")});
    table_->verticalHeader()->hide();
    layout->addWidget(table_);
    reply_ = new QLabel(this);
    layout->addWidget(reply_);
    auto* buttons = new QDialogButtonBox(this);
    const auto add = [&](const QString& text, auto action) {
        QPushButton* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        // In a QDialog a push button is auto-default unless told otherwise, and Enter in a cell
        // could then press it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
    };
    add(tr("&Apply"), [this] { Run(kToolsSetText, EditedText()); });
    add(tr("Transcode &Ascending"), [this] { Run(kToolsTranscodeAscending, {}); });
    add(tr("&Merge"), [this] { Run(kToolsMerge, {}); });
    // The inner call runs first and fetches the report name, which then becomes the argument of
    // the append.
    add(tr("&Report"), [this] { Run(kToolsReportAppend, callback_(kToolsReportName, {})); });
    // Enter commits a cell's edit; it must not close the form as well.
    buttons->addButton(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 480);
    Reload();
}

QString CToolsSetupForm::Reply() const {
    return reply_->text();
}

void CToolsSetupForm::Reload() {
    const QStringList lines =
        QString::fromStdString(callback_(kToolsGetText, {})).split(QStringLiteral("\r\n"));
    table_->setRowCount(0);
    // The first line holds the unit; it is kept because EditedText must send it back as its own
    // first line.
    unit_ = lines.isEmpty() ? std::string() : lines.front().toStdString();
    table_->horizontalHeaderItem(kColDiameter)
        ->setText(tr("Diameter (%1)").arg(QString::fromStdString(unit_)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QStringLiteral(", "));
        // Skips lines with fewer than 11 fields, such as the empty one left after a final line
        // break.
        if (fields.size() < kFields) {
            continue;
        }
        const bool used =
            fields[kFieldPads] != QLatin1String("0") || fields[kFieldPaths] != QLatin1String("0");
        // An unused tool of type "?" gets no row. A tool with pads or paths is shown even when its
        // type is "?".
        if (!used && fields[kFieldType] == QLatin1String("?")) {
            continue;
        }
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto* tool = FixedItem(fields[kFieldTool]);
        // Keeps all fields of the line, as feeds, spindle, retract, depth and hits have no column
        // but are needed again by EditedText.
        tool->setData(Qt::UserRole, fields);
        table_->setItem(row, kColTool, tool);
        table_->setItem(row, kColType, new QTableWidgetItem(fields[kFieldType]));
        table_->setItem(row, kColDiameter, new QTableWidgetItem(fields[kFieldDiameter]));
        table_->setItem(row, kColPads, FixedItem(fields[kFieldPads]));
        table_->setItem(row, kColPaths, FixedItem(fields[kFieldPaths]));
    }
}

// The reload rebuilds every row, so cell edits not sent with Apply give way to the callback's
// values.
void CToolsSetupForm::Run(int op, const std::string& argument) {
    reply_->setText(QString::fromStdString(callback_(op, argument)));
    Reload();
}

std::string CToolsSetupForm::EditedText() const {
    QStringList lines{QString::fromStdString(unit_)};
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QStringList fields = table_->item(row, kColTool)->data(Qt::UserRole).toStringList();
        // Type and diameter come from the cells, the rest from the stored fields; pads and paths
        // are left out. For example "3, D, 0.125, 4, 0, 60, 20, 100, 0.07, 500, 30" goes back as
        // "3, D, 0.125, 60, 30, 20, 100, 0.07, 500".
        lines.push_back(QStringList{fields[kFieldTool], table_->item(row, kColType)->text(),
                                    table_->item(row, kColDiameter)->text(), fields[kFieldFeed],
                                    fields[kFieldRoutFeed], fields[kFieldSpindle],
                                    fields[kFieldRetract], fields[kFieldDepth], fields[kFieldHits]}
                            .join(QStringLiteral(", ")));
    }
    return lines.join(QStringLiteral("\r\n")).toStdString();
}

void ShowToolsSetupForm(const bridge::ToolsSetupCallback& callback) {
    // The form lives on the stack, which works because exec returns only once the dialog is
    // closed.
    CToolsSetupForm form(callback, QApplication::activeWindow());
    form.exec();
}

} // namespace kv
