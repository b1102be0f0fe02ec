#include "selftest/IdeasSelfTest.h"

#include "Desk/clip/CopyLensRules.h"
#include "Desk/wifi/WifiQRRules.h"
#include "Desk/wrapped/WrappedRules.h"
#include "shelf/WindowStashRules.h"

#include <QPointF>
#include <QStringList>

#include <optional>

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

// ideas 6: the copy lens's amounts and its rate's arithmetic.
void lens(const SelfTest::Reporter& report)
{
    using CopyLensRules::Amount;
    using CopyLensRules::Currency;
    struct Row
    {
        const char* text;
        std::optional<Amount> want;
    };
    // clang-format off
    const Row rows[] = {
        {"15 000 000 LBP",  Amount{15'000'000, Currency::lbp}},
        {"$1,250",          Amount{1'250, Currency::usd}},
        {"2.5m L.L",        Amount{2'500'000, Currency::lbp}},
        {"1.250,50 $",      Amount{1'250.5, Currency::usd}},
        {"15,000,000 ل.ل",  Amount{15'000'000, Currency::lbp}},
        {"1250usd",         Amount{1'250, Currency::usd}},
        {"300k lbp",        Amount{300'000, Currency::lbp}},
        {"dollars 50",      Amount{50, Currency::usd}},
        {"dollars",         std::nullopt},
        {"call me at 10",   std::nullopt},
        {"10 to 20 $",      std::nullopt},
    };
    // clang-format on
    QStringList wrong;
    for (const Row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        if (CopyLensRules::amount(text) != r.want)
            wrong << text;
    }
    report(QStringLiteral("ideas 6: one amount with its currency is read (spaces, commas, dots, k, "
                          "m, Arabic), anything else is not"),
           wrong.isEmpty(), wrong.join(QStringLiteral(" | ")));

    const double rate = CopyLensRules::defaultRate;
    const bool ok =
        QStringLiteral("$") + CopyLensRules::group(15'000'000 / rate, 0) == QLatin1String("$168") &&
        CopyLensRules::group(100 * rate, 0) + QStringLiteral(" LBP") ==
            QLatin1String("8,950,000 LBP") &&
        QStringLiteral("$") + CopyLensRules::group(10, 2) == QLatin1String("$10.00");
    report(QStringLiteral(
               "ideas 6: converted at HIS rate: 15,000,000 LBP → $168, $100 → 8,950,000 LBP"),
           ok, {});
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

// ideas 9: the week's start, the film's evening and the slides of two weeks.
void week(const SelfTest::Reporter& report)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime t(QDate(2026, 10, 7), QTime(10, 30), utc); // a Wednesday
    const QDateTime friday(QDate(2026, 10, 9), QTime(18, 30), utc);
    const QDateTime early(QDate(2026, 10, 9), QTime(17, 59), utc);
    const QDateTime saturday = friday.addSecs(86'400);

    const WeekStats empty = WeekStats::fresh(WrappedRules::weekStart(t, utc));
    WeekStats filled = empty;
    filled.calls = 3;
    filled.callSeconds = 3720;
    filled.songs = 1;
    filled.artists = {{QStringLiteral("Orsa"), 4}, {QStringLiteral("Lumen"), 4}};
    filled.cuts = 2;
    filled.cutSeconds = 5400;

    const QDateTime start = empty.weekStart.toTimeZone(utc);
    const bool monday = start.date().dayOfWeek() == Qt::Monday && start.time().hour() == 0;
    const bool evening = WrappedRules::due(friday, utc) && !WrappedRules::due(early, utc) &&
                         !WrappedRules::due(saturday, utc);
    const std::vector<WrappedRules::Slide> quiet = WrappedRules::slides(empty);
    const std::vector<WrappedRules::Slide> slides = WrappedRules::slides(filled);
    const bool calm = quiet.size() == 1 && quiet[0].big == QStringLiteral("Calm");
    const bool three = slides.size() == 3 && slides[0].big == QStringLiteral("1 h 02") &&
                       slides[1].big == QStringLiteral("1") &&
                       slides[2].big == QStringLiteral("2") &&
                       slides[1].line == QStringLiteral("song · most: Lumen") &&
                       slides[2].line == QStringLiteral("power cuts · 1 h 30 without power");
    QStringList lines;
    for (const WrappedRules::Slide& s : slides)
        lines << s.line;
    report(QStringLiteral("ideas 9: the week starts on Monday, the film plays on Friday from 6 pm, "
                          "a zero is never a slide"),
           monday && evening && calm && three, lines.join(QStringLiteral(" | ")));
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
    // the hourglass check arrives with its feature
    lens(report);
    stash(report);
    week(report);
    wifi(report);
}

} // namespace IdeasSelfTest
