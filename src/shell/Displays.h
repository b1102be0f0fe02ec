#pragma once

#include "platform/x11/ScreenInfo.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Where the notch shell goes.
struct PlacementShow
{
    ScreenInfo screen;
    bool operator==(const PlacementShow&) const = default;
};
struct PlacementHide
{
    QString reason;
    bool operator==(const PlacementHide&) const = default;
};
using Placement = std::variant<PlacementShow, PlacementHide>;
QString describe(const Placement& placement);

namespace DisplayPrefs {
enum class ScreenMode { builtIn, main, pointer };
enum class Notchless { draw, hide };
enum class FullscreenOpen { hidden, hover, push, never };

QString toRaw(ScreenMode m);
QString toRaw(Notchless n);
QString toRaw(FullscreenOpen f);
ScreenMode screenModeFromRaw(const QString& raw);
Notchless notchlessFromRaw(const QString& raw);
FullscreenOpen fullscreenFromRaw(const QString& raw);

inline constexpr ScreenMode allScreenModes[] = {ScreenMode::builtIn, ScreenMode::main,
                                                ScreenMode::pointer};
inline constexpr Notchless allNotchless[] = {Notchless::draw, Notchless::hide};
inline constexpr FullscreenOpen allFullscreenOpen[] = {
    FullscreenOpen::hidden, FullscreenOpen::hover, FullscreenOpen::push, FullscreenOpen::never};

ScreenMode mode();
void setMode(ScreenMode m);
Notchless notchless();
FullscreenOpen fullscreen();
void setFullscreen(FullscreenOpen f);
} // namespace DisplayPrefs

namespace PlacementPolicy {
// The top edge counts as inside, the right edge does not.
bool holds(const QRectF& frame, const QPointF& p);
Placement choose(const std::vector<ScreenInfo>& screens, DisplayPrefs::ScreenMode mode,
                 const std::optional<QPointF>& pointer, DisplayPrefs::Notchless notchless);
} // namespace PlacementPolicy

namespace Displays {
QScreen* screen(quint32 id);
// The screen the panel was last placed on; cleared when that screen goes away.
QPointer<QScreen>& current();
QScreen* notchScreen();
// A window's frame as the X server has it, in global logical pixels.
std::optional<QRectF> serverRect(qint64 window);
// Whether the lid is closed; none when it cannot be read.
std::optional<bool> clamshellClosed();
// Set once at start-up to the controller's reaction to a change of screens.
std::function<void()>& onPrefsChanged();
} // namespace Displays
