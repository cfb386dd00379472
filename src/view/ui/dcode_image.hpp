#pragma once

#include <QImage>
#include <QWidget>

namespace kv {
class DC_LIST_BASE;
}

namespace kv::view {

// The picture beside a D-code list: the one selected D-code's aperture in
// blue on white, 90 % of the picture's smaller side; white while no single
// D-code is selected.
class DCODE_IMAGE : public QWidget {
    Q_OBJECT

public:
    explicit DCODE_IMAGE(QWidget* parent = nullptr);

    // Null shows nothing; the list must outlive the picture.
    void SetList(const DC_LIST_BASE* list);
    // The picture at the size, rendered through the view's raster.
    QImage Picture(QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DC_LIST_BASE* list_ = nullptr;
};

} // namespace kv::view
