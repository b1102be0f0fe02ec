// The Today card's quiet clock: hour and minutes in the user's locale, on a
// timeline that fires at each minute boundary.
#include "deck/TodayCard.h"
#include "deck/TodayRules.h"
#include "fakes/FakeStrictTimer.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDateTime kClockMinute = QDateTime(QDate(2026, 12, 18), QTime(13, 7), QTimeZone::utc());

TEST(TodayClock, HourAndMinutesInTheLocaleNeverSeconds)
{
    struct Case
    {
        const char* locale;
        bool twelveHour; // shows "1" and the pm marker, not "13"
    };
    const Case cases[] = {
        {"C", false},     {"en_US", true},  {"en_GB", false},
        {"fr_FR", false}, {"de_DE", false}, {"ko_KR", true},
    };
    const QTime time(13, 7, 42);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        const QString shown = TodayRules::clock(time, locale);
        EXPECT_FALSE(shown.contains(QStringLiteral("42"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("07"))) << shown.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("13")), !c.twelveHour) << shown.toStdString();
        EXPECT_EQ(shown.contains(locale.pmText()), c.twelveHour) << shown.toStdString();
        EXPECT_FALSE(shown.endsWith(u':') || shown.endsWith(u'.')) << shown.toStdString();
    }
}

TEST(TodayClock, NextFireIsTheMinuteBoundary)
{
    struct Case
    {
        const char* name;
        QDateTime now;
        QDateTime want;
    };
    const QTimeZone kolkata("Asia/Kolkata");
    const Case cases[] = {
        {"mid_minute", kClockMinute.addMSecs(42'250), kClockMinute.addSecs(60)},
        {"just_before", kClockMinute.addMSecs(59'999), kClockMinute.addSecs(60)},
        {"on_the_boundary", kClockMinute, kClockMinute.addSecs(60)},
        {"half_hour_zone", kClockMinute.addSecs(5).toTimeZone(kolkata), kClockMinute.addSecs(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TodayRules::nextMinute(c.now), c.want);
    }
}

TEST(TodayClock, TheCardRearmsAtEachBoundary)
{
    FakeStrictTimer timer;
    QDateTime now = kClockMinute.addMSecs(31'400);
    int reads = 0;
    auto card =
        std::make_unique<TodayCard>(TodayCard::Inputs{.chip =
                                                          [&reads](const QDateTime&) {
                                                              ++reads;
                                                              return std::optional<DeskEvent>();
                                                          },
                                                      .timers = [] { return QList<DeskTimer>(); },
                                                      .now = [&now] { return now; },
                                                      .zone = [] { return QTimeZone::utc(); },
                                                      .timer = &timer},
                                    QSizeF(464, 100));
    ASSERT_TRUE(timer.due.has_value());
    EXPECT_EQ(*timer.due, kClockMinute.addSecs(60));

    const int before = reads;
    now = kClockMinute.addSecs(60);
    timer.fire();
    EXPECT_GT(reads, before) << "a tick reads the calendar again";
    ASSERT_TRUE(timer.due.has_value());
    EXPECT_EQ(*timer.due, kClockMinute.addSecs(120));

    // a wall clock set back re-arms from the new time
    now = kClockMinute.addSecs(-3600 + 10);
    timer.setClock();
    ASSERT_TRUE(timer.due.has_value());
    EXPECT_EQ(*timer.due, kClockMinute.addSecs(-3600 + 60));
}

} // namespace
