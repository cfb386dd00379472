#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

namespace kv {

// A picture scaled to the control's size, with the text drawn over it. It is
// loaded again from its source when the palette changes, so that colours that
// follow the style follow it.
class BitmapPicture final : public QLabel {
    Q_OBJECT

public:
    explicit BitmapPicture(QWidget* parent = nullptr);

    void SetBitmap(const QPixmap& pixmap);
    // A Qt resource or file path; false (the previous picture kept) when it
    // does not load.
    bool SetBitmap(const QString& source);
    const QString& Source() const { return source_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QString source_;
};

} // namespace kv
