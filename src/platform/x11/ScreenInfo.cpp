#include "platform/x11/ScreenInfo.h"

#include "base/Format.h"
#include "platform/x11/DisplayServer.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

QString rectText(const QRectF& r)
{
    return Format::str("(%.1f, %.1f, %.1f, %.1f)", r.x(), r.y(), r.width(), r.height());
}

} // namespace

QString describe(const ScreenInfo& s)
{
    const QString notch = s.notch ? Format::str("%.1f × %.1f", s.notch->width(), s.notch->height())
                                  : QStringLiteral("none");
    return QStringLiteral("%1 \"%2\" %3 notch %4%5 menu bar %6")
        .arg(QString::number(s.id), s.name, rectText(s.frame), notch,
             s.builtin ? QStringLiteral(" built-in") : QString(), Format::shortest(s.menuBarH));
}

namespace ScreenFacts {

quint32 id(QScreen* screen)
{
    if (!screen)
        return 0;
    return DisplayServer::outputId(screen->name()).value_or(0);
}

ScreenInfo info(QScreen* screen)
{
    ScreenInfo s;
    if (!screen)
        return s;
    s.id = id(screen);
    s.name = screen->name();
    if (!screen->model().isEmpty())
        s.name = screen->manufacturer().isEmpty() ? screen->model()
                                                  : screen->manufacturer() + u' ' + screen->model();
    s.frame = screen->geometry();
    s.builtin = DisplayServer::isBuiltinConnector(screen->name());
    const double bar = screen->availableGeometry().top() - screen->geometry().top();
    s.menuBarH = std::isfinite(bar) && bar > 0 ? bar : 0;
    return s;
}

std::vector<ScreenInfo> snapshot()
{
    std::vector<ScreenInfo> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        out.push_back(info(primary));
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out.push_back(info(s));
    return out;
}

} // namespace ScreenFacts
