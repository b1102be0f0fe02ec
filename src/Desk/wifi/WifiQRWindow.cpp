#include "Desk/wifi/WifiQRWindow.h"

#include "Desk/wifi/WifiAuto.h"
#include "Desk/wifi/WifiKeychain.h"
#include "Desk/wifi/WifiQRCard.h"
#include "Desk/wifi/WifiQRRules.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "notch/NotchScreen.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "ui/FloatingCard.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace WifiQRWindow {
namespace {

const QString kCompany =
    QStringLiteral("A company network (802.1X): there's no password to share.");

QPointer<QWidget>& panel()
{
    static QPointer<QWidget> window;
    return window;
}

WifiAuto& wifi()
{
    return services().wifi ? *services().wifi : WifiAuto::shared();
}

WifiKeychain& keychain()
{
    return services().keychain ? *services().keychain : WifiKeychain::shared();
}

Defaults& settings()
{
    return services().settings ? *services().settings : Defaults::standard();
}

QWidget* make()
{
    return FloatingCard::makePanel(QStringLiteral("Guest Wi-Fi"), WifiQRCard::cardSize);
}

void present(const WifiCard& card)
{
    if (!panel())
        panel() = make();
    QWidget* w = panel();
    FloatingCard::setCard(
        w, new WifiQRCard(card,
                          {.close = guarded(w, &QWidget::hide),
                           .read =
                               [](const QString& ssid, std::function<void(bool)> then) {
                                   wifi().readPassword(ssid, [then = std::move(then)](
                                                                 std::optional<QString> password) {
                                       then(password.has_value());
                                       if (password)
                                           show(false);
                                   });
                               }},
                          w));
    QScreen* screen = NotchScreen::current();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect frame = screen->geometry();
        w->move(frame.center().x() - WifiQRCard::cardSize.width() / 2, frame.top() + 60);
    }
    w->show();
    w->raise();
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

std::optional<WifiCard> choose(bool typed, const std::optional<QString>& handed)
{
    const QString typedName = settings().string(QStringLiteral("wifi.ssid")).value_or(QString());
    if (!WifiQRRules::typedFirst(typed, typedName)) {
        if (const std::optional<WifiAuto::Network> on = wifi().current()) {
            if (!on->kind)
                return WifiCard::message(on->ssid, kCompany);
            if (*on->kind == QLatin1String("nopass"))
                return WifiCard::code(on->ssid, WifiQRRules::payload(on->ssid, {}, *on->kind));
            const QString password = keychain().read(on->ssid);
            if (password.isEmpty())
                return WifiCard::needPassword(on->ssid);
            return WifiCard::code(on->ssid, WifiQRRules::payload(on->ssid, password, *on->kind));
        }
        if (typedName.isEmpty())
            return std::nullopt;
    }
    const QString password =
        handed && WifiQRRules::typedFirst(typed, typedName) ? *handed : keychain().read(typedName);
    const QString security =
        settings().string(QStringLiteral("wifi.security")).value_or(QStringLiteral("WPA"));
    return WifiCard::code(typedName, WifiQRRules::payload(typedName, password, security));
}

void show(bool typed, const std::optional<QString>& handed)
{
    if (const std::optional<WifiCard> card = choose(typed, handed)) {
        present(*card);
        return;
    }
    if (services().openSettings)
        services().openSettings();
    const PillContent content(NotePill{.id = QStringLiteral("wifi"),
                                       .title = QStringLiteral("Type your Wi-Fi once"),
                                       .line = QStringLiteral("Settings → Guest Wi-Fi"),
                                       .symbol = QStringLiteral("wifi"),
                                       .tint = NotePill::Tint::amber,
                                       .action = NotePill::Action::of(NotePill::Action::Kind::none),
                                       .rank = 1,
                                       .keepText = true});
    TovoPills::shared().offer(content, 8, StageCore::rank(content));
}

} // namespace WifiQRWindow
