#include "shell/Displays.h"

#include "base/Defaults.h"
#include "base/Format.h"
#include "platform/x11/DisplayServer.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

QString describe(const Placement& placement)
{
    if (const auto* show = std::get_if<PlacementShow>(&placement))
        return QStringLiteral("show ") + describe(show->screen);
    return QStringLiteral("hide \"") + std::get<PlacementHide>(placement).reason + u'"';
}

namespace DisplayPrefs {
namespace {

template <typename E, size_t N> E fromRaw(const E (&all)[N], const QString& raw, E fallback)
{
    for (const E e : all)
        if (toRaw(e) == raw)
            return e;
    return fallback;
}

QString stored(const char* key)
{
    return Defaults::standard().string(QString::fromLatin1(key)).value_or(QString());
}

} // namespace

QString toRaw(ScreenMode m)
{
    switch (m) {
    case ScreenMode::builtIn:
        return QStringLiteral("builtIn");
    case ScreenMode::main:
        return QStringLiteral("main");
    case ScreenMode::pointer:
        return QStringLiteral("pointer");
    }
    return {};
}

QString toRaw(Notchless n)
{
    switch (n) {
    case Notchless::draw:
        return QStringLiteral("draw");
    case Notchless::hide:
        return QStringLiteral("hide");
    }
    return {};
}

QString toRaw(FullscreenOpen f)
{
    switch (f) {
    case FullscreenOpen::hidden:
        return QStringLiteral("hidden");
    case FullscreenOpen::hover:
        return QStringLiteral("hover");
    case FullscreenOpen::push:
        return QStringLiteral("push");
    case FullscreenOpen::never:
        return QStringLiteral("never");
    }
    return {};
}

ScreenMode screenModeFromRaw(const QString& raw)
{
    return fromRaw(allScreenModes, raw, ScreenMode::builtIn);
}

Notchless notchlessFromRaw(const QString& raw)
{
    return raw == QLatin1String("hide") ? Notchless::hide : Notchless::draw;
}

FullscreenOpen fullscreenFromRaw(const QString& raw)
{
    return fromRaw(allFullscreenOpen, raw, FullscreenOpen::hidden);
}

ScreenMode mode()
{
    return screenModeFromRaw(stored("display.mode"));
}

void setMode(ScreenMode m)
{
    Defaults::standard().set(QStringLiteral("display.mode"), toRaw(m));
}

Notchless notchless()
{
    return notchlessFromRaw(stored("display.notchless"));
}

FullscreenOpen fullscreen()
{
    return fullscreenFromRaw(stored("display.fullscreen"));
}

void setFullscreen(FullscreenOpen f)
{
    Defaults::standard().set(QStringLiteral("display.fullscreen"), toRaw(f));
}

} // namespace DisplayPrefs

namespace PlacementPolicy {

bool holds(const QRectF& frame, const QPointF& p)
{
    return frame.left() <= p.x() && p.x() < frame.right() && frame.top() <= p.y() &&
           p.y() <= frame.bottom();
}

Placement choose(const std::vector<ScreenInfo>& screens, DisplayPrefs::ScreenMode mode,
                 const std::optional<QPointF>& pointer, DisplayPrefs::Notchless notchless)
{
    using DisplayPrefs::ScreenMode;
    if (screens.empty())
        return PlacementHide{QStringLiteral("No screen is connected")};
    const auto first = [&](auto pred) -> const ScreenInfo* {
        const auto it = std::find_if(screens.begin(), screens.end(), pred);
        return it == screens.end() ? nullptr : &*it;
    };
    const ScreenInfo* notched = first([](const ScreenInfo& s) { return s.notch.has_value(); });
    const ScreenInfo* chosen = nullptr;
    switch (mode) {
    case ScreenMode::builtIn:
        chosen = notched ? notched : first([](const ScreenInfo& s) { return s.builtin; });
        break;
    case ScreenMode::main:
        break;
    case ScreenMode::pointer:
        if (pointer)
            chosen = first([&](const ScreenInfo& s) { return holds(s.frame, *pointer); });
        if (!chosen)
            chosen = notched;
        break;
    }
    if (!chosen)
        chosen = &screens.front();
    if (!chosen->notch && notchless == DisplayPrefs::Notchless::hide)
        return PlacementHide{chosen->name + QStringLiteral(" has no notch")};
    return PlacementShow{*chosen};
}

} // namespace PlacementPolicy

namespace Displays {

QScreen* screen(quint32 wanted)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && ScreenFacts::id(primary) == wanted)
        return primary;
    for (QScreen* s : QGuiApplication::screens())
        if (ScreenFacts::id(s) == wanted)
            return s;
    return nullptr;
}

QPointer<QScreen>& current()
{
    static QPointer<QScreen> value;
    return value;
}

QScreen* notchScreen()
{
    if (QScreen* s = current())
        return s;
    // no X11 screen reports a camera housing, so no safe-area inset either
    return QGuiApplication::primaryScreen();
}

std::optional<QRectF> serverRect(qint64 window)
{
    if (window <= 0)
        return std::nullopt;
    return DisplayServer::windowFrame(quint32(window));
}

std::optional<bool> clamshellClosed()
{
    return DisplayServer::lidClosed();
}

std::function<void()>& onPrefsChanged()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace Displays
