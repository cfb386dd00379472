/*
 * Runs a modeless progress dialog behind the IProgressWindow interface. Create builds the dialog,
 * lets its input through the event gate and hands back a wrapper that holds it by guarded pointer,
 * since a Qt parent may delete the dialog first. Cancelling travels the other way: button, Escape
 * and close box set a flag in the dialog, which the operation polls through Cancelled. Only the
 * wrapper's Close, also run by its destructor, takes the dialog down.
 */
#include "platform/ui/qt_progress_window.hpp"

#include "platform/ui/window_refs.hpp"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::platform {

namespace {

// The dialog's size in dialog units: a quarter of the average character
// width across, an eighth of the line height down.
constexpr int kWidthUnits = 275;
constexpr int kHeightUnits = 66;

class QtProgressWindow final : public IProgressWindow {
public:
    explicit QtProgressWindow(ProgressDialog* dialog) : dialog_(dialog) {}
    ~QtProgressWindow() override { Close(); }
    QtProgressWindow(const QtProgressWindow&) = delete;
    QtProgressWindow& operator=(const QtProgressWindow&) = delete;

    void Show() override {
        if (dialog_ != nullptr) {
            dialog_->show();
            dialog_->raise();
        }
    }
    void SetCaption(const std::string& caption) override {
        if (dialog_ != nullptr) {
            dialog_->setWindowTitle(QString::fromStdString(caption));
        }
    }
    void SetText(const std::string& text) override {
        if (dialog_ != nullptr) {
            dialog_->SetText(QString::fromStdString(text));
        }
    }
    // The guarded pointer is read once: each read may find the dialog gone.
    bool Cancelled() const override {
        const ProgressDialog* dialog = dialog_.data();
        return dialog != nullptr && dialog->Cancelled();
    }
    void Close() override {
        // Safe to repeat: after the first Close, or once the parent has deleted the dialog, the
        // pointer is null and nothing happens.
        ProgressDialog* dialog = dialog_.data();
        if (dialog == nullptr) {
            return;
        }
        QWidget* parent = dialog->parentWidget();
        dialog->hide();
        // Deletion waits for the event loop, because Close may be reached while one of the
        // dialog's own events is still being handled. Clearing the pointer right after makes later
        // calls do nothing in the meantime.
        dialog->deleteLater();
        dialog_ = nullptr;
        if (parent != nullptr) {
            parent->raise();
            parent->activateWindow();
        }
    }

private:
    QPointer<ProgressDialog> dialog_;
};

} // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit), cancel_(new QPushButton(tr("Cancel"))) {
    setObjectName("progressDialog");
    setModal(false);
    text_->setObjectName("progressText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    cancel_->setObjectName("cancel");
    // Without this, QDialog could make Cancel the button that Enter presses.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);

    const QFontMetrics metrics(font());
    // With an average character width of 8 and a line height of 16 this gives 275 * 8 / 4 = 550 by
    // 66 * 16 / 8 = 132 pixels. Multiplying first keeps the integer division from losing
    // precision.
    resize(kWidthUnits * metrics.averageCharWidth() / 4, kHeightUnits * metrics.height() / 8);
}

void ProgressDialog::SetText(const QString& text) {
    // Setting the same text again would reset the scroll position and selection, so an unchanged
    // text is left alone.
    if (text != text_->toPlainText()) {
        text_->setPlainText(text);
    }
}

QString ProgressDialog::Text() const {
    return text_->toPlainText();
}

void ProgressDialog::reject() {
    // The base reject is not called, since it would hide the dialog. The mark is never cleared, so
    // a poll at a later time still sees it.
    cancelled_ = true;
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

std::unique_ptr<IProgressWindow> QtProgressWindows::Create(WindowRef parent, bool show) {
    auto* dialog = new ProgressDialog(WidgetOfRef(parent));
    // Done before the dialog is shown, so its Cancel button works from the first event on.
    gate_.AllowInputTo(dialog);
    auto window = std::make_unique<QtProgressWindow>(dialog);
    if (show) {
        window->Show();
    }
    return window;
}

} // namespace kv::platform
