// filedragsource: a window that offers files to drag, as a file manager does,
// for the tests that drop files on the real program under an X server.
//
//   filedragsource X Y FILE...
//
// Shows a 120 x 80 window titled "file drag source" at (X, Y); a drag that
// starts on it carries the files' URLs and, once the target has finished with
// it, prints "drag ended". Runs until it is killed.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <cstdio>
#include <utility>

namespace {

class FileDragSource : public QLabel {
public:
    explicit FileDragSource(QList<QUrl> urls) : QLabel("files"), urls_(std::move(urls)) {
        setWindowTitle("file drag source");
        setAlignment(Qt::AlignCenter);
        setFixedSize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) == 0 ||
            (event->position().toPoint() - pressed_).manhattanLength() <
                QApplication::startDragDistance()) {
            return;
        }
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        std::printf("drag ended\n");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
    QPoint pressed_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    bool xOk = false;
    bool yOk = false;
    const int x = arguments.size() > 3 ? arguments[1].toInt(&xOk) : 0;
    const int y = arguments.size() > 3 ? arguments[2].toInt(&yOk) : 0;
    if (!xOk || !yOk) {
        std::fprintf(stderr, "usage: filedragsource X Y FILE...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        urls.push_back(QUrl::fromLocalFile(arguments[i]));
    }
    FileDragSource window(urls);
    window.move(x, y);
    window.show();
    return QApplication::exec();
}
