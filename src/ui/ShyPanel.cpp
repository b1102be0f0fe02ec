#include "ui/ShyPanel.h"

#include "platform/x11/WindowActivation.h"

#include <QScreen>

#include <utility>

ShyPanel::ShyPanel(Hooks hooks)
    : m_hooks(std::move(hooks))
{}

void ShyPanel::show()
{
    if (!m_panel)
        m_panel = m_hooks.make();
    QWidget* w = m_panel;
    if (QScreen* screen = m_hooks.screen ? m_hooks.screen() : nullptr; screen && m_hooks.origin)
        w->move(m_hooks.origin(screen->geometry(), screen->availableGeometry()));
    if (m_hooks.seen && m_hooks.seen()) {
        w->hide();
        m_held = true;
        return;
    }
    m_held = false;
    front(w);
}

void ShyPanel::orderOut()
{
    m_held = false;
    if (m_panel)
        m_panel->hide();
}

void ShyPanel::shareChanged()
{
    QWidget* w = m_panel;
    if (!w)
        return;
    if (m_hooks.seen && m_hooks.seen()) {
        if (w->isVisible()) {
            w->hide();
            m_held = true;
        }
        return;
    }
    if (!std::exchange(m_held, false))
        return;
    front(w);
}

void ShyPanel::front(QWidget* w)
{
    if (w->isVisible())
        return; // shows come often, with each new line
    w->show();
    w->raise();
    WindowActivation::requestEveryDesktop(w->windowHandle());
}
