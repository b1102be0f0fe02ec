// The meeting hourglass: its one wake on the calendar's events, the pill it
// raises, and the line it draws round the closed notch (PNG files beside the
// test binary, renders/desk/).
#include "Desk/calendar/MeetingDrain.h"

#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/views/MeetingDrainView.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/ShellView.h"
#include "ui/Inks.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QTimeZone kZone(QByteArrayLiteral("Europe/Istanbul"));

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 10, 8), QTime(hour, minute, second), kZone).toUTC();
}

CalendarStore::Event meeting(const char* id, const QDateTime& start, const QDateTime& end)
{
    return {.eventID = QString::fromUtf8(id),
            .calendarID = QStringLiteral("acc/work"),
            .title = QString::fromUtf8(id),
            .start = start,
            .end = end};
}

// The calendar over a fake store and the hourglass beside it, on one clock
// the test moves; the pills offered are kept.
struct MeetingDrainRig
{
    std::shared_ptr<FakeCalendarStore::State> state = std::make_shared<FakeCalendarStore::State>();
    QDateTime clock = at(9, 0);
    FakeWorkQueue queue;
    FakeStrictTimer calendarTimer;
    FakeStrictTimer wake;
    std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("desk.calendar.on"), true}});
    CalendarModel calendar{{.openStore = FakeCalendarStore::opener(state),
                            .queue = queue,
                            .timer = calendarTimer,
                            .settings = *settings,
                            .now = [this] { return clock; },
                            .zone = [] { return kZone; },
                            .readInPlace = true}};
    QList<NotePill> pills;
    MeetingDrain drain{{.calendar = calendar,
                        .timer = wake,
                        .settings = *settings,
                        .now = [this] { return clock; },
                        .offer = [this](const NotePill& p) { pills.append(p); }}};

    explicit MeetingDrainRig(const QList<CalendarStore::Event>& events)
    {
        state->calendars = {{.id = "acc/work", .title = "Work", .source = "acc"}};
        state->events = events;
    }
    void start()
    {
        calendar.start();
        drain.start();
    }
    // The wall clock reaches the armed wake and it fires.
    void fire()
    {
        ASSERT_TRUE(wake.due);
        clock = *wake.due;
        wake.fire();
    }
};

TEST(MeetingDrain, AnHourLongMeetingWakesOnceFiveMinutesBeforeItsEnd)
{
    MeetingDrainRig r({meeting("Notary", at(10, 0), at(11, 0))});
    r.start();
    ASSERT_TRUE(r.wake.due);
    EXPECT_EQ(*r.wake.due, at(10, 55));
    EXPECT_TRUE(r.pills.isEmpty());

    r.fire();
    ASSERT_EQ(r.pills.size(), 1);
    const NotePill& p = r.pills.first();
    EXPECT_EQ(p.id, QStringLiteral("drain"));
    EXPECT_EQ(p.title, QStringLiteral("5 min left · Notary"));
    EXPECT_TRUE(p.line.startsWith(QStringLiteral("Ends at "))) << p.line.toStdString();
    EXPECT_EQ(p.symbol, QStringLiteral("hourglass.bottomhalf.filled"));
    EXPECT_EQ(p.tint, NotePill::Tint::amber);
    EXPECT_EQ(p.action.kind, NotePill::Action::Kind::openCalendar);
    EXPECT_EQ(p.rank, 2);
    EXPECT_TRUE(p.keepText);
    EXPECT_FALSE(r.wake.due) << "nothing left to warn: no timer at all";

    // the calendar's own boundary at the end re-arms, and finds nothing
    r.clock = at(11, 0);
    r.calendarTimer.fire();
    EXPECT_FALSE(r.wake.due);
    EXPECT_EQ(r.pills.size(), 1);
}

TEST(MeetingDrain, AMeetingShorterThanFiveMinutesIsSaidAtItsStart)
{
    MeetingDrainRig r({meeting("Call", at(10, 0), at(10, 3))});
    r.start();
    ASSERT_TRUE(r.wake.due);
    EXPECT_EQ(*r.wake.due, at(10, 0));
    r.fire();
    ASSERT_EQ(r.pills.size(), 1);
    EXPECT_EQ(r.pills.first().title, QStringLiteral("5 min left · Call"));
}

TEST(MeetingDrain, OpenedInsideTheLastFiveMinutesItFiresASecondLater)
{
    MeetingDrainRig r({meeting("Notary", at(10, 0), at(11, 0))});
    r.clock = at(10, 57);
    r.start();
    ASSERT_TRUE(r.wake.due);
    EXPECT_EQ(*r.wake.due, at(10, 57, 1));
    r.fire();
    ASSERT_EQ(r.pills.size(), 1);
    EXPECT_EQ(r.pills.first().title, QStringLiteral("5 min left · Notary"));
}

TEST(MeetingDrain, SwitchedOffItStillMarksTheMeetingWarned)
{
    MeetingDrainRig r({meeting("Notary", at(10, 0), at(11, 0))});
    r.settings->set(QString::fromLatin1(MeetingDrain::kOnKey), false);
    r.start();
    r.fire();
    EXPECT_TRUE(r.pills.isEmpty());
    EXPECT_TRUE(r.drain.warned().contains(DeskEvent::occurrenceID("Notary", at(10, 0))));
    EXPECT_FALSE(r.wake.due);

    // switched on again later, the passed warning does not come back
    r.settings->set(QString::fromLatin1(MeetingDrain::kOnKey), true);
    FakeCalendarStore::push(*r.state);
    r.queue.advance(1);
    EXPECT_FALSE(r.wake.due);
    EXPECT_TRUE(r.pills.isEmpty());
}

TEST(MeetingDrain, TwoMeetingsDueAtOneWakeAreBothMarkedAndTheFirstToEndIsSaid)
{
    MeetingDrainRig r(
        {meeting("Long", at(10, 0), at(10, 59)), meeting("Short", at(10, 30), at(10, 58))});
    r.clock = at(10, 56);
    r.start();
    r.fire();
    ASSERT_EQ(r.pills.size(), 1);
    EXPECT_EQ(r.pills.first().title, QStringLiteral("5 min left · Short"));
    EXPECT_EQ(r.drain.warned().size(), 2);
    EXPECT_FALSE(r.wake.due);
}

TEST(MeetingDrain, AMeetingAddedLaterIsArmedByTheCalendarsChange)
{
    MeetingDrainRig r({});
    r.start();
    EXPECT_FALSE(r.wake.due) << "no timed meeting: no wake";
    r.state->events = {meeting("Visit", at(14, 0), at(15, 0))};
    FakeCalendarStore::push(*r.state);
    r.queue.advance(1);
    ASSERT_TRUE(r.wake.due);
    EXPECT_EQ(*r.wake.due, at(14, 55));
}

// ---- the line ----

constexpr double kScale = 2;

QString folder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/desk");
    QDir().mkpath(dir);
    return dir;
}

struct Notch : MeetingDrainRig
{
    NotchMotion motion;
    NotchState state;
    QGraphicsScene scene{kNotchFrame};
    MeetingDrainView* view = nullptr;

    Notch()
        : MeetingDrainRig({meeting("Notary", at(10, 0), at(11, 0))})
    {
        start();
        auto* shell = new ShellView(&motion, &state, nullptr);
        scene.addItem(shell);
        view = new MeetingDrainView({.motion = &motion,
                                     .state = &state,
                                     .calendar = &calendar,
                                     .settings = settings.get(),
                                     .now = [this] { return clock; }});
        view->setZValue(1);
        scene.addItem(view);
    }
    QImage render()
    {
        QImage img(int(640 * kScale), int(384 * kScale), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(40, 44, 52));
        QPainter p(&img);
        scene.render(&p, QRectF(img.rect()), kNotchFrame);
        return img;
    }
    // The brightest pixel near a point of the whole rim, by one channel.
    QColor near(const QImage& img, double percent) const
    {
        const QPainterPath rim = LiquidNotch::rimPath(view->shown()->g, kNotchFrame, 1);
        const QPointF pt = rim.pointAtPercent(percent) * kScale;
        QColor best(0, 0, 0);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c = img.pixelColor(int(pt.x()) + dx, int(pt.y()) + dy);
                if (c.red() + c.green() + c.blue() > best.red() + best.green() + best.blue())
                    best = c;
            }
        return best;
    }
};

bool whiteish(const QColor& c)
{
    return c.green() > 120 && std::abs(c.red() - c.blue()) < 40;
}

bool coralish(const QColor& c)
{
    return c.red() > 170 && c.red() - c.blue() > 70;
}

bool background(const QColor& c)
{
    return c.red() + c.green() + c.blue() < 3 * 70;
}

TEST(MeetingDrainView, DrainsFromBothTopEndsAndTurnsCoralInTheLastFiveMinutes)
{
    Notch n;
    n.clock = at(9, 59);
    n.view->refresh();
    EXPECT_FALSE(n.view->shown()) << "not before the start";
    EXPECT_FALSE(n.view->redrawing());
    EXPECT_FALSE(n.view->isVisible()) << "no paint pass without a line";

    n.clock = at(10, 0);
    n.view->refresh();
    ASSERT_TRUE(n.view->shown());
    EXPECT_TRUE(n.view->redrawing());
    EXPECT_TRUE(n.view->isVisible());
    const QImage whole = n.render();
    EXPECT_TRUE(whole.save(folder() + QStringLiteral("/drain-share-1.png")));
    for (const double p : {0.05, 0.5, 0.95}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(whiteish(n.near(whole, p))) << n.near(whole, p).name().toStdString();
    }

    n.clock = at(10, 30);
    n.view->refresh();
    const QImage half = n.render();
    EXPECT_TRUE(half.save(folder() + QStringLiteral("/drain-share-half.png")));
    EXPECT_NEAR(n.view->shown()->share, 0.5, 1e-9);
    EXPECT_TRUE(background(n.near(half, 0.1))) << "the top ends have drained";
    EXPECT_TRUE(background(n.near(half, 0.9)));
    EXPECT_TRUE(whiteish(n.near(half, 0.5)));
    EXPECT_EQ(n.view->coralMix(), 0);

    n.clock = at(10, 56);
    n.view->refresh();
    EXPECT_TRUE(n.view->shown()->coral);
    // the colour change runs on its motion token; wait for it to rest
    ASSERT_TRUE(QTest::qWaitFor([&] { return n.view->coralMix() == 1; }, 10000));
    const QImage late = n.render();
    EXPECT_TRUE(late.save(folder() + QStringLiteral("/drain-coral.png")));
    EXPECT_TRUE(coralish(n.near(late, 0.5))) << n.near(late, 0.5).name().toStdString();
    EXPECT_TRUE(background(n.near(late, 0.3)));

    n.clock = at(11, 0);
    n.view->refresh();
    EXPECT_FALSE(n.view->shown()) << "gone at the end stamp";
    EXPECT_FALSE(n.view->redrawing());
    EXPECT_FALSE(n.view->isVisible());
}

TEST(MeetingDrainView, NoLineWhileOpenQuietHoldingOrSwitchedOff)
{
    Notch n;
    n.clock = at(10, 30);
    n.view->refresh();
    ASSERT_TRUE(n.view->shown());
    const struct
    {
        const char* name;
        std::function<void(Notch&, bool)> set;
    } cases[] = {
        {"open", [](Notch& n, bool on) { n.state.setExpanded(on); }},
        {"quiet", [](Notch& n, bool on) { n.state.setQuiet(on); }},
        {"hold_ring",
         [](Notch& n, bool on) {
             n.state.setHoldRingStart(on ? std::optional<double>(1) : std::nullopt);
         }},
        {"switched_off",
         [](Notch& n, bool on) {
             n.settings->set(QString::fromLatin1(MeetingDrain::kOnKey), !on);
             n.view->refresh();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(n, true);
        EXPECT_FALSE(n.view->shown());
        c.set(n, false);
        EXPECT_TRUE(n.view->shown()) << "it comes back";
    }
}

} // namespace
