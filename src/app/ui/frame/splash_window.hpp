#pragma once

#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

namespace kv {

// The product picture, painted in code.
QPixmap SplashPicture();

// The borderless picture shown while the main window comes up, centred on
// that window. It hides itself when its time is up, or at the first key or
// mouse press anywhere in the program, which it takes so that the window
// below does not act on it.
class CSplashWnd final : public QSplashScreen {
    Q_OBJECT

public:
    CSplashWnd(QWidget& mainWindow, int milliseconds);
    ~CSplashWnd() override;
    CSplashWnd(const CSplashWnd&) = delete;
    CSplashWnd& operator=(const CSplashWnd&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HideSplash();

    QWidget& mainWindow_;
    QTimer timer_;
};

// The splash's display time.
inline constexpr int kSplashMilliseconds = 2500;

} // namespace kv
