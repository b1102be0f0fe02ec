#include "Desk/nearby/NearbyWindow.h"

#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/NearbyCard.h"
#include "Desk/nearby/Walkie.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "pills/TovoPills.h"
#include "platform/x11/ScreenInfo.h"
#include "ui/FloatingCard.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace NearbyWindow {
namespace {

constexpr double kBelowTop = 60; // pt from the screen's top to the panel's

QPointer<QWidget>& panel()
{
    static QPointer<QWidget> window;
    return window;
}

std::optional<QRectF> notchScreen()
{
    if (services().screen)
        return services().screen();
    const std::vector<ScreenInfo> screens = ScreenFacts::snapshot();
    if (screens.empty())
        return std::nullopt;
    const auto builtin = std::find_if(screens.cbegin(), screens.cend(),
                                      [](const ScreenInfo& s) { return s.builtin; });
    return builtin != screens.cend() ? builtin->frame : screens.front().frame;
}

QWidget* make()
{
    return FloatingCard::makePanel(QStringLiteral("Nearby computers"), NearbyCard::cardSize);
}

} // namespace

Services& services()
{
    static Services s;
    return s;
}

QWidget* window()
{
    return panel();
}

void show()
{
    if (!panel())
        panel() = make();
    QWidget* w = panel();
    const Services& s = services();
    FloatingCard::setCard(
        w, new NearbyCard({.nearby = s.nearby ? s.nearby : &Nearby::shared(),
                           .walkie = s.walkie ? s.walkie : &Walkie::shared(),
                           .settings = s.settings ? s.settings : &Defaults::standard(),
                           .close = guarded(w, &QWidget::hide),
                           .openSettings =
                               [] {
                                   if (services().openSettings)
                                       services().openSettings();
                                   else if (const auto& page =
                                                TovoPills::shared().actions.settingsPage)
                                       page(QStringLiteral("nearby"));
                               }},
                          w));
    // no screen: shown where it is
    if (const std::optional<QRectF> screen = notchScreen())
        w->move(int(screen->center().x() - NearbyCard::cardSize.width() / 2.0),
                int(screen->top() + kBelowTop));
    w->show();
    w->raise();
}

} // namespace NearbyWindow
