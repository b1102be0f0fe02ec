#include "Desk/wrapped/WrappedWindow.h"

#include "Desk/wrapped/WrappedFilm.h"
#include "history/WeekLog.h"
#include "notch/NotchScreen.h"
#include "platform/x11/WindowActivation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<QWidget>& instance()
{
    static QPointer<QWidget> w;
    return w;
}

QPointer<WrappedFilm>& shown()
{
    static QPointer<WrappedFilm> f;
    return f;
}

QWidget* make()
{
    auto* w = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_QuitOnClose, false);
    w->setWindowTitle(QStringLiteral("Your week"));
    w->setFixedSize(WrappedFilm::kWidth, WrappedFilm::kHeight);
    // the native window first, so the desktop hint is there when it maps
    w->winId();
    WindowActivation::requestEveryDesktop(w->windowHandle());
    return w;
}

QScreen* screen()
{
    QScreen* s = NotchScreen::current();
    return s ? s : QGuiApplication::primaryScreen();
}

} // namespace

namespace WrappedWindow {

QWidget* window()
{
    return instance();
}

WrappedFilm* film()
{
    return shown();
}

void show()
{
    if (!instance())
        instance() = make();
    QWidget* w = instance();
    delete shown();
    const QPointer<QWidget> weak(w);
    auto* f = new WrappedFilm(
        WeekLog::shared().current(),
        [weak] {
            if (weak)
                weak->hide();
        },
        WorkQueue::main(), w);
    f->move(0, 0);
    f->show();
    shown() = f;
    if (QScreen* s = screen()) {
        const QRect frame = s->geometry();
        w->move(frame.x() + frame.width() / 2 - WrappedFilm::kWidth / 2, frame.y() + kTop);
    }
    w->show();
    // a window manager that took it off every desktop at a hide is asked again
    WindowActivation::requestEveryDesktop(w->windowHandle());
    w->raise();
    w->activateWindow();
    f->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace WrappedWindow
