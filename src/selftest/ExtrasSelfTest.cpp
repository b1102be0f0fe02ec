#include "selftest/ExtrasSelfTest.h"

#include "Desk/calendar/CalendarSelfTest.h"
#include "privacy/RiriradRules.h"

#include <QDateTime>
#include <QTimeZone>

namespace ExtrasSelfTest {

namespace {

// What every section shares: one clock and one calendar.
struct Shared
{
    QDateTime now = QDateTime::fromSecsSinceEpoch(1791450000, QTimeZone::utc());
    QTimeZone calendar = CalendarSelfTest::fixtureCalendar();
};

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString describe(const PowerPill& p)
{
    return QStringLiteral("PowerPill(title: %1, line: %2, symbol: %3)")
        .arg(quoted(p.title), quoted(p.line), quoted(p.symbol));
}

void powerCut(const Shared& f, const SelfTest::Reporter& report)
{
    const bool cut = RiriradRules::isCut(f.now, f.now.addSecs(12));
    const bool unplugged = !RiriradRules::isCut(f.now, std::nullopt);
    const bool late = !RiriradRules::isCut(f.now, f.now.addSecs(120));
    report(
        QStringLiteral(
            "ririrad: charger gone + network down within 45 s = a cut; charger alone = unplugged"),
        cut && unplugged && late, QString());

    const PowerPill generator = RiriradRules::back(40);
    const PowerPill back = RiriradRules::back(4320);
    report(QStringLiteral(
               "ririrad: back within 90 s is the generator; later, how long the cut lasted"),
           generator.title == QStringLiteral("Generator took over") &&
               generator.line == QStringLiteral("40 s without power") &&
               back.title == QStringLiteral("Power is back") &&
               back.line == QStringLiteral("1 h 12 min without power"),
           describe(generator) + QLatin1Char(' ') + describe(back));

    QDateTime at(QDate(2026, 10, 8), QTime(14, 2), f.calendar);
    if (!at.isValid())
        at = f.now;
    const PowerPill onset = RiriradRules::onset(at, f.calendar);
    report(QStringLiteral("ririrad: the onset pill"),
           onset.line == QStringLiteral("since 14:02 · on battery"), onset.line);
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    const Shared shared;
    // the sections before this one come with their features
    powerCut(shared, report);
}

} // namespace ExtrasSelfTest
