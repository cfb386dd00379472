/*
 * Paints the start-up picture and shows it over the main window until a timer or the first key or
 * mouse press hides it. The press is caught by an event filter on the whole application, which is
 * active from construction until HideSplash. The object holds a reference to the main window and
 * repaints it on hiding, so that window must outlive it.
 */
#include "app/ui/frame/splash_window.hpp"

#include "app/shell/app_identity.hpp"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {

constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 280;

// A few pads and traces of a board across the picture's lower part.
void PaintBoardMotif(QPainter& painter) {
    painter.setPen(QPen(QColor(214, 170, 76), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath trace;
    trace.moveTo(40, 230);
    trace.lineTo(140, 230);
    trace.lineTo(180, 190);
    trace.lineTo(300, 190);
    trace.lineTo(340, 230);
    trace.lineTo(440, 230);
    painter.drawPath(trace);
    // No pen, so the pads get no outline and keep their radius of exactly 12.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 196, 98));
    for (const QPoint centre :
         {QPoint(40, 230), QPoint(180, 190), QPoint(300, 190), QPoint(440, 230)}) {
        painter.drawEllipse(centre, 12, 12);
    }
    // Dark holes, drawn over the finished pads at the two ends of the trace only.
    painter.setBrush(QColor(20, 60, 36));
    for (const QPoint centre : {QPoint(40, 230), QPoint(440, 230)}) {
        painter.drawEllipse(centre, 4, 4);
    }
}

} // namespace

QPixmap SplashPicture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient board(0, 0, 0, kPictureHeight);
    board.setColorAt(0, QColor(18, 84, 48));
    board.setColorAt(1, QColor(8, 44, 26));
    painter.fillRect(picture.rect(), board);
    PaintBoardMotif(painter);
    QFont title = painter.font();
    title.setPixelSize(56);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(240, 240, 232));
    // The title takes the rows from 40 to 120 and the version those from 120 to 150, which keeps
    // both clear of the pads, whose top edge is at 190 - 12 = 178.
    painter.drawText(
        QRect(0, 40, kPictureWidth, 80), Qt::AlignCenter,
        QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())));
    // Starts as a copy of the title's font, so the bold has to be switched off again.
    QFont version = painter.font();
    version.setPixelSize(18);
    version.setBold(false);
    painter.setFont(version);
    painter.drawText(QRect(0, 120, kPictureWidth, 30), Qt::AlignCenter,
                     QStringLiteral("Version %1")
                         .arg(QString::fromStdString(FormatVersion(RunningAppIdentity().version))));
    return picture;
}

CSplashWnd::CSplashWnd(QWidget& mainWindow, int milliseconds)
    : QSplashScreen(SplashPicture()), mainWindow_(mainWindow) {
    // The name lets outside tools tell when the splash has gone.
    setWindowTitle(
        QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())));
    // Puts centre on centre: a 1000 x 800 window at (0, 0) has its centre at (499, 399), the
    // picture's own is (239, 139), so the splash moves to (260, 260).
    move(mainWindow.frameGeometry().center() - rect().center());
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CSplashWnd::HideSplash);
    timer_.start(milliseconds);
    qApp->installEventFilter(this);
    show();
    // Paints at once, without waiting for the event loop to deliver a paint event.
    repaint();
}

CSplashWnd::~CSplashWnd() {
    // Harmless when HideSplash has already removed the filter, and needed when the splash is
    // destroyed while still showing.
    qApp->removeEventFilter(this);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken here, the key comes as a key press instead of a shortcut.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    // A press on a window's title bar or border counts as well.
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplash();
        return true;
    default:
        return QSplashScreen::eventFilter(watched, event);
    }
}

// Only hides: the object stays alive for its owner to delete. With the timer stopped and the
// filter gone, later keys and clicks reach the program as usual.
void CSplashWnd::HideSplash() {
    timer_.stop();
    qApp->removeEventFilter(this);
    hide();
    mainWindow_.repaint();
}

} // namespace kv
