#include "cards/FullscreenScan.h"

#include <QSet>

#include <cmath>
#include <memory>

namespace FullscreenScan {
namespace {

WindowList*& injected()
{
    static WindowList* list = nullptr;
    return list;
}

bool matches(const QRectF& a, const QRectF& b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

} // namespace

WindowList& source()
{
    if (injected())
        return *injected();
    static const std::unique_ptr<WindowList> desktop = WindowList::createSystem();
    return *desktop;
}

void setSource(WindowList* list)
{
    injected() = list;
}

std::vector<Window> windows()
{
    return source().windows();
}

bool systemOwner(const QString& ownerName)
{
    static const QSet<QString> names{
        QStringLiteral("Openbox"),     QStringLiteral("Xfwm4"),       QStringLiteral("Xfdesktop"),
        QStringLiteral("Xfce4-panel"), QStringLiteral("plasmashell"), QStringLiteral("Gnome-shell"),
        QStringLiteral("Plank"),       QStringLiteral("Tint2"),       QStringLiteral("Polybar"),
    };
    return names.contains(ownerName);
}

bool covers(const std::vector<Window>& windows, const QRectF& screen,
            std::optional<qint64> frontPID, int below)
{
    for (const Window& w : windows) {
        if (w.alpha <= 0.01 || !matches(w.bounds, screen))
            continue;
        if (w.layer == WindowList::normalLayer)
            return true;
        if (w.layer > WindowList::normalLayer && w.layer < below && frontPID &&
            w.ownerPID == *frontPID && !systemOwner(w.ownerName))
            return true;
    }
    return false;
}

} // namespace FullscreenScan
