#include "light/XDRGlint.h"

#include "ui/MT.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

bool XDRGlint::decide(bool lowPower, const std::vector<Screen>& screens,
                      std::optional<int> mainIndex)
{
    if (lowPower)
        return false;
    for (const Screen& s : screens)
        if (s.topInset > 0)
            return s.maxComponent > 1;
    if (mainIndex && *mainIndex >= 0 && *mainIndex < int(screens.size()))
        return screens[std::size_t(*mainIndex)].maxComponent > 1;
    return false;
}

bool XDRGlint::available()
{
    // X11 screens have no camera housing and no headroom over white
    std::vector<Screen> screens;
    std::optional<int> main;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        screens.push_back({});
        if (all[i] == QGuiApplication::primaryScreen())
            main = i;
    }
    return decide(MT::lowPower(), screens, main);
}

XDRGlint::XDRGlint(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void XDRGlint::setAt(const QPointF& at)
{
    setPos(at);
}

void XDRGlint::setK(double k)
{
    if (k == m_k)
        return;
    m_k = k;
    setOpacity(k);
}

void XDRGlint::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!available())
        return;
    QRadialGradient g(QPointF(0, 0), 6);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(255, 255, 255, 0));
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    painter->setPen(Qt::NoPen);
    painter->setBrush(g);
    painter->drawEllipse(QPointF(0, 0), 6, 6);
}
