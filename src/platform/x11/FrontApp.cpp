#include "platform/x11/FrontApp.h"

#include "platform/x11/EwmhRead.h"
#include "platform/x11/X11.h"

#include <QList>
#include <QPair>

#include <chrono>

namespace FrontApp {

std::optional<QString> identifierOfClass(const QString& windowClass)
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("Code"), QStringLiteral("com.microsoft.VSCode")},
        {QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("com.mitchellh.ghostty")},
        {QStringLiteral("dev.warp.Warp"), QStringLiteral("dev.warp.Warp-Stable")},
        {QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("com.github.wez.wezterm")},
    };
    for (const auto& [cls, id] : table)
        if (cls == windowClass)
            return id;
    return std::nullopt;
}

std::optional<QString> current()
{
    xcb_connection_t* c = X11::connection();
    if (!c)
        return std::nullopt;
    // a wedged window manager must not hold the GUI thread up
    const EwmhRead::Deadline by = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    const std::vector<uint32_t> active = EwmhRead::cardinals(
        c, X11::root(c), X11::atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, by);
    if (active.empty() || active.front() == XCB_NONE)
        return std::nullopt;
    return identifierOfClass(EwmhRead::windowClass(c, xcb_window_t(active.front()), by));
}

std::optional<qint64> topmostPID(const std::vector<WindowList::Window>& windows,
                                 const QString& identifier)
{
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->ownerPID > 0 && identifierOfClass(it->ownerName) == identifier)
            return it->ownerPID;
    return std::nullopt;
}

} // namespace FrontApp
