#include "privacy/VeilShyPanel.h"

#include "notch/NotchScreen.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilRules.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

VeilShyPanel::VeilShyPanel(Look look)
    : m_look(std::move(look))
    , m_shy({.make = [this] { return make(); },
             .screen = [] { return NotchScreen::current(); },
             .origin = [this](const QRect& frame,
                              const QRect& available) { return origin(frame, available); },
             .seen = [this] { return VeilRules::screenSeen(veil().reasons()); }})
{}

void VeilShyPanel::show()
{
    watchVeil();
    m_shy.show();
}

void VeilShyPanel::orderOut()
{
    m_shy.orderOut();
}

void VeilShyPanel::shareChanged()
{
    m_shy.shareChanged();
}

QPoint VeilShyPanel::origin(const QRect& frame, const QRect& available) const
{
    // Linux screens have no camera housing: the top bar alone sets the inset
    const int top = std::max(available.top() - frame.top(), 0);
    return {frame.left() + frame.width() / 2 - m_look.size.width() / 2,
            frame.top() + top + m_look.gap};
}

VeilCenter& VeilShyPanel::veil() const
{
    return m_links.veil ? *m_links.veil : VeilCenter::shared();
}

void VeilShyPanel::watchVeil()
{
    VeilCenter* v = &veil();
    if (m_watched == v)
        return;
    QObject::disconnect(m_watch);
    m_watched = v;
    m_watch = QObject::connect(v, &VeilCenter::reasonsChanged, v, [this] { shareChanged(); });
}

QWidget* VeilShyPanel::make() const
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus;
    if (m_look.clickThrough)
        flags |= Qt::WindowTransparentForInput;
    auto* w = new QWidget(nullptr, flags);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    if (m_look.clickThrough)
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(m_look.title);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_look.content(w));
    w->setFixedSize(m_look.size);
    return w;
}
