#include "selftest/IdeasSelfTest.h"

#include "Desk/wifi/WifiQRRules.h"
#include "shelf/WindowStashRules.h"

#include <QPointF>

namespace IdeasSelfTest {
namespace {

// The stash's fixture is given with y upwards from the bottom of the main
// screen; the rules count y downwards from its top.
constexpr double kMainHeight = 982;

QPointF fromBottom(double x, double y)
{
    return {x, kMainHeight - y};
}

QPointF travel(double dx, double dy)
{
    return {dx, -dy};
}

// ideas 8: the release strip on the notch and the 30 pt drag.
void stash(const SelfTest::Reporter& report)
{
    using namespace WindowStashRules;
    const Screen screen{.frame = QRectF(0, 0, 1512, kMainHeight), .bar = 37};
    const QPointF start(400, 500);
    const bool ok =
        inDropZone(fromBottom(756, 970), screen) && !inDropZone(fromBottom(300, 970), screen) &&
        !inDropZone(fromBottom(756, 600), screen) && dragged(start, start + travel(360, -363)) &&
        !dragged(start, start + travel(5, -3));
    report(QStringLiteral(
               "ideas 8: a window is kept only if it was dragged up and let go on the notch"),
           ok, {});
}

// ideas 16: the guest Wi-Fi code's escapes, the open form and its image.
void wifi(const SelfTest::Reporter& report)
{
    // six characters: the second a colon, the fourth a double quote
    const QString password = QStringLiteral("k:e\"y9");
    const QString cafe =
        WifiQRRules::payload(QStringLiteral("Café;Home"), password, QStringLiteral("WPA"));
    const QString guest =
        WifiQRRules::payload(QStringLiteral("Guest"), QString(), QStringLiteral("WPA"));
    const bool ok = cafe == QStringLiteral("WIFI:T:WPA;S:Café\\;Home;P:k\\:e\\\"y9;;") &&
                    guest == QLatin1String("WIFI:T:nopass;S:Guest;;") &&
                    !WifiQRRules::image(guest, 300).isNull();
    report(QStringLiteral("ideas 16: the guest Wi-Fi code escapes what phones need escaped; no "
                          "password is an open network"),
           ok, {});
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    // the hourglass, copy-lens and week checks arrive with their features
    stash(report);
    wifi(report);
}

} // namespace IdeasSelfTest
