/*
 * Edits the file name and kind of a custom aperture shape, and offers actions that build, import,
 * export or break up that shape. The fields and the shape are kept in step through UpdateData,
 * which runs DoDataExchange in either direction. Some actions work on the caller's shape, others
 * on the D-code open in the D-code editor, which is looked up afresh for each of them. Import and
 * export first store the fields in the shape, then the shape in the D-code table, because the file
 * routines find it there by number.
 */
#include "layers/ui/custom_aperture_dialog.hpp"

#include "app/document/job_names.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "io/gerber/read/custom_shape_file.hpp"
#include "io/gerber/write/shape_macro_file.hpp"
#include "io/import/import_context.hpp"
#include "layers/dcodes/custom_aperture_fields.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/frame_shape_builder.hpp"
#include "layers/dcodes/shape_primitive_elements.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/frame_data_centre.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/current_state.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The prompt strings of the two builders: the status text before the line
// feed, the hover tip after it.
constexpr char kBuildShapePrompt[] =
    "Make a new shape from elements inside frame on active layer(s)\nFrom frame";
constexpr char kMakePrimitivesPrompt[] =
    "Create elements for each primitive in shape, centered at cursor\nAt cursor";

// The button belongs to the owner widget, while the grid only places it. Auto-default is off so
// that Enter does not press one of these buttons instead of the default one.
QPushButton* AddButton(QGridLayout& grid, QWidget& owner, const char* name, const char* text,
                       int row, int column) {
    auto* button = new QPushButton(QString::fromUtf8(text), &owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    grid.addWidget(button, row, column);
    return button;
}

// Splits at the first line feed: "Make a new shape from elements inside frame on active
// layer(s)\nFrom frame" gives the long sentence as status tip and "From frame" as tool tip.
void SetPrompt(QPushButton& button, const char* prompt) {
    const QString text = QString::fromUtf8(prompt);
    button.setStatusTip(text.section(QLatin1Char('\n'), 0, 0));
    button.setToolTip(text.section(QLatin1Char('\n'), 1));
}

// Null when the editor has no D-code open, so each caller tests it before use.
DIX_DESC* EditedDCode() {
    return DCodeEditorState().edited;
}

} // namespace

CCustomDialog::CCustomDialog(Job& job, DC_SHAPE& shape, bool recordGiven, QWidget* parent)
    : ExchangeDialog(parent), job_(job), shape_(shape) {
    setWindowTitle(QStringLiteral("Custom Aperture"));
    auto* fields = new QFormLayout;
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("file"));
    fields->addRow(QStringLiteral("&File:"), file_);
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("type"));
    for (const char* name : kCustomKindNames) {
        kind_->addItem(QString::fromLatin1(name));
    }
    fields->addRow(QStringLiteral("&Type:"), kind_);
    auto* grid = new QGridLayout;
    buildShape_ = AddButton(*grid, *this, "buildShape", "Build &Shape", 0, 0);
    makePrimitives_ = AddButton(*grid, *this, "makePrimitives", "Make &Primitives...", 0, 1);
    QPushButton* browse = AddButton(*grid, *this, "browse", "&Browse...", 1, 0);
    import_ = AddButton(*grid, *this, "import", "&Import...", 1, 1);
    export_ = AddButton(*grid, *this, "export", "&Export...", 1, 2);
    SetPrompt(*buildShape_, kBuildShapePrompt);
    SetPrompt(*makePrimitives_, kMakePrimitivesPrompt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(grid);
    layout->addWidget(MakeDialogOkCancel(*this));
    connect(buildShape_, &QPushButton::clicked, this, [this] { OnBuildShape(); });
    connect(makePrimitives_, &QPushButton::clicked, this, [this] { OnMakePrimitives(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(import_, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(export_, &QPushButton::clicked, this, [this] { OnExport(); });
    // Combo items count from 0 and the kind constants from 1, hence the added 1: item 2 is
    // compared as kind 3. The button states are worked out once, from the shape as it was when the
    // dialog opened.
    const bool subfigure = CustomKindItem(shape_) + 1 == kCustomKindSubfigure;
    buildShape_->setEnabled(!subfigure);
    makePrimitives_->setEnabled(!subfigure && recordGiven);
    import_->setEnabled(!subfigure && recordGiven);
    export_->setEnabled(recordGiven);
    // Must follow the creation of the widgets, since the exchange writes into the name field and
    // the kind box.
    UpdateData(false);
}

// When not saving, fills the widgets from the shape; when saving, checks the name and then stores
// both fields together. An empty refusal text means that the name is accepted, while any other
// text becomes the message of the failed exchange on the file field.
void CCustomDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        file_->setText(QString::fromStdString(CustomShapeName(shape_)));
        kind_->setCurrentIndex(CustomKindItem(shape_));
        return;
    }
    const std::string name = file_->text().toStdString();
    const std::string refusal = CustomNameRefusal(name);
    if (!refusal.empty()) {
        DDX_FailWithMessage(exchange, file_, refusal);
    }
    StoreCustomApertureFields(shape_, kind_->currentIndex(), name);
}

void CCustomDialog::OnBuildShape() {
    const bool autocenter = AskYesNoFormatted("Autocenter");
    view::VIEW_STATE& view = view::TheView();
    // Centring comes before the build because the builder is handed the crosshair position, which
    // the centring is there to move. Answering no builds around the crosshair as it stands.
    if (autocenter) {
        view::CenterCursorOnFrameData(view, view::TheFrame());
    }
    BuildShapeFromFrame(job_, shape_, {view::TheFrame().rect, view.crosshair, EditedDCode()});
    // The builder has written into the shape directly, so the fields are read back from it;
    // otherwise OK would store the old ones over the new shape.
    UpdateData(false);
}

void CCustomDialog::OnMakePrimitives() {
    DIX_DESC* edited = EditedDCode();
    if (edited == nullptr) {
        return;
    }
    // The picker receives the address of this variable, which starts as the current layer and
    // holds the choice after OK. Layer numbers below 1 do not pass the filter.
    int layer = CurrentLayer();
    CPickLayerDlg picker("Primitives Layer", "Generated data is centered at the cursor",
                         SET_OF_SMALL_INTS([](int candidate) { return candidate >= 1; }, 0), &layer,
                         this);
    if (picker.exec() != QDialog::Accepted) {
        return;
    }
    view::SetCurrentLayer(job_, layer, true);
    // The primitives come from the shape stored in the edited D-code, not from the dialog's own
    // shape, so field changes not yet stored there have no effect on them.
    GenerateShapePrimitives(*job_.board.dcodes, edited->shape, layer, view::TheView().crosshair,
                            DCodeEditorState().roundedEndsOk);
    DCodeEditorService().RefreshEditorList(true);
    BoardViewService().JobDataChanged();
}

std::string CCustomDialog::InitialFileName() const {
    const std::string name = file_->text().toStdString();
    return IsUsableCustomName(name) ? name : std::string();
}

void CCustomDialog::ShowChosenPath(const std::string& path) {
    file_->setText(QString::fromStdString(std::string(PathRelativeToFolder(path, GetJobFolder()))));
}

bool CCustomDialog::TakeChosenPath(const std::string& path) {
    ShowChosenPath(path);
    return UpdateData(true);
}

// Only the text field changes here. The shape takes the name later, when the fields are next
// stored by OK, Import or Export.
void CCustomDialog::OnBrowse() {
    CFileBrowse dialog({}, {}, file_->text().toStdString(), {}, false, true, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.Paths().empty()) {
        ShowChosenPath(dialog.Paths().front());
    }
}

// Stores the chosen name, loads the file into the edited D-code and closes the dialog on success.
// Cancelling the file dialog, or a refused field, ends it before the D-code is touched.
void CCustomDialog::OnImport() {
    DIX_DESC* edited = EditedDCode();
    if (edited == nullptr) {
        return;
    }
    CustomFileDialogSetup setup;
    setup.fileName = InitialFileName();
    setup.title = "Import Shape From Gerber File";
    setup.okText = "&Import";
    setup.filter = BuildFileDialogFilter(kAllFilesLast, {{"Gerber Files", "*.gb?;*.ge?;*.pho"}});
    CCustomFileDialog dialog(setup, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty() ||
        !TakeChosenPath(dialog.Paths().front())) {
        return;
    }
    DCODE_TABLE& table = *job_.board.dcodes;
    // The loader is given only the table and a number, so the D-code must carry the new file name
    // and kind before the call.
    table.SetDCodeShape(static_cast<std::int32_t>(edited->number), shape_);
    ResetImportFormat();
    const std::string loaded =
        LoadCustomShapeFile(table, static_cast<std::int32_t>(edited->number), GetJobFolder());
    // An empty text means that nothing was loaded. The dialog then stays open, with the chosen
    // name still in the field, for another try.
    if (loaded.empty()) {
        return;
    }
    InfoBox("%s", loaded);
    // Loading changed the D-code's copy of the shape. It is copied back and shown in the fields
    // before accept, since OK stores the fields into the shape and would otherwise put outdated
    // values over the loaded ones.
    shape_ = edited->shape;
    UpdateData(false);
    accept();
}

// Follows the same path as the import up to storing the shape in the table, then writes the file
// from there. The dialog stays open afterwards.
void CCustomDialog::OnExport() {
    DIX_DESC* edited = EditedDCode();
    if (edited == nullptr) {
        return;
    }
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.fileName = InitialFileName();
    setup.title = "Export Shape To Gerber File";
    setup.okText = "&Export";
    CCustomFileDialog dialog(setup, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty() ||
        !TakeChosenPath(dialog.Paths().front())) {
        return;
    }
    const auto number = static_cast<std::int32_t>(edited->number);
    // The writer finds the shape by its D-code number, so what the dialog holds has to be in the
    // table first.
    job_.board.dcodes->SetDCodeShape(number, shape_);
    WriteShapeMacroFile(job_, number, GetJobFolder(), true);
}

} // namespace kv
