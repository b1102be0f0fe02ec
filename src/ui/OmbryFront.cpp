#include "ui/OmbryFront.h"

#include "platform/x11/WindowActivation.h"
#include "ui/EditMenu.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace OmbryFront {
namespace {

Policy g_policy = Policy::accessory;

// Every window brought forward and not yet closed, held weakly: a window that
// is destroyed drops out by itself.
QList<QPointer<QWidget>>& shown()
{
    static QList<QPointer<QWidget>> value;
    return value;
}

void closed(QWidget* window);

// The one observer of window closes. A close can still be refused by the
// window; an accepted one hides it at once, so a close followed by a hide of
// the same window is a close. A hidden window has nothing to hide: its close
// counts as soon as it is asked.
class CloseWatch final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (event->type() == QEvent::Close) {
            if (!w->isVisible()) {
                closed(w);
                return false;
            }
            m_closing = w;
            // A refused close leaves no hide behind it.
            QTimer::singleShot(0, this, [this] { m_closing = nullptr; });
        } else if (event->type() == QEvent::Hide && w == m_closing) {
            m_closing = nullptr;
            closed(w);
        }
        return false;
    }

private:
    QPointer<QWidget> m_closing; // the window whose close is being delivered
};

QObject*& closing()
{
    static QObject* value = nullptr;
    return value;
}

void watchClosing()
{
    if (closing() || !QCoreApplication::instance())
        return;
    closing() = new CloseWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(closing());
}

void closed(QWidget* window)
{
    if (!window)
        return;
    QList<QPointer<QWidget>>& list = shown();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [window](const QPointer<QWidget>& p) { return p == window; });
    if (it == list.end())
        return;
    list.erase(it);
    settle();
}

void front(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void activateApplication(QWidget* window)
{
    WindowActivation::requestActive(window->windowHandle());
}

} // namespace

void bring(QWidget* window)
{
    if (!window)
        return;
    QList<QPointer<QWidget>>& list = shown();
    list.removeAll(QPointer<QWidget>());
    if (!list.contains(window))
        list.append(window);
    watchClosing();
    g_policy = Policy::regular;
    // A regular application has its menu; here that means its key equivalents.
    EditMenu::attach(window);
    front(window);
    activateApplication(window);
    // Once more after this turn, as the window manager may only now have
    // mapped it; a window closed in between is not brought back.
    QTimer::singleShot(0, QCoreApplication::instance(), [w = QPointer<QWidget>(window)] {
        if (!w || !shown().contains(w))
            return;
        activateApplication(w);
        front(w);
    });
}

void settle()
{
    const QList<QPointer<QWidget>>& list = shown();
    const bool onScreen = std::any_of(list.begin(), list.end(), [](const QPointer<QWidget>& w) {
        return w && (w->isVisible() || w->isMinimized());
    });
    if (!onScreen)
        g_policy = Policy::accessory;
}

Policy policy()
{
    return g_policy;
}

} // namespace OmbryFront
