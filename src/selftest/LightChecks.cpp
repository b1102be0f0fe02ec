#include "selftest/LightChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "light/AmbientConductor.h"
#include "light/RimRules.h"
#include "media/SeekScheduler.h"
#include "media/views/HomeView.h"
#include "privacy/Battery.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SelfTest {
namespace {

QString orNil(std::optional<int> value)
{
    return value ? QString::number(*value) : QStringLiteral("nil");
}

void rimChecks()
{
    check(QStringLiteral("time rim hides for nil/0 duration"),
          !RimRules::exists(true, std::nullopt) && !RimRules::exists(true, 0),
          QStringLiteral("nil and 0 → hidden"));

    RimClock fresh;
    const double full =
        RimRules::tick({.position = 250, .at = 0, .playing = false, .duration = 200}, fresh, 0)
            .fraction;
    check(QStringLiteral("time rim clamps at 1"), full == 1,
          QStringLiteral("250 s of 200 → ") + Format::shortest(full));

    RimClock clock;
    clock.show(100);
    const RimClock::Shown a = clock.show(99.7);
    const RimClock::Shown b = clock.show(100.2);
    const RimClock::Shown c = clock.show(103.5);
    check(QStringLiteral("time rim never steps back for drift < 0.5 s"),
          a.seconds == 100 && b.seconds == 100.2,
          QStringLiteral("99.7 → held at %1, then %2")
              .arg(Format::shortest(a.seconds), Format::shortest(b.seconds)));
    check(QStringLiteral("time rim springs on a 3 s jump"), c.seconds == 103.5 && c.jump && !a.jump,
          QStringLiteral("jump flagged"));

    // the reference track: 200 s, around a 24 pt ring and along an open shell
    const double collapsed = RimRules::collapsedInterval({24, 24}, 200);
    const double expanded = RimRules::expandedInterval(520, 26, 200);
    check(QStringLiteral("rim tick is pixel-paced"),
          std::abs(collapsed - 25.0 / 24) < 1e-9 && expanded == 0.25,
          Format::str("collapsed %.2f s, expanded %.2f s", collapsed, expanded));
}

void conductorChecks()
{
    ConductorCore core;
    const bool spark = core.input(true, true, 0).spark;
    core.step(core.waking);
    const AmbientPhase first = core.phase;
    const double pausedAt = 10;
    const bool pause = core.input(true, false, pausedAt).pause;
    core.step(pausedAt + 7.9);
    const AmbientPhase second = core.phase;
    core.step(pausedAt + 8);
    const AmbientPhase third = core.phase;
    check(QStringLiteral("conductor: play sparks, pause → embers → sleeping at 8 s"),
          spark && pause && first == AmbientPhase::playing && second == AmbientPhase::embers &&
              third == AmbientPhase::sleeping,
          toRaw(first) + " → " + toRaw(second) + " @7.9s → " + toRaw(third) + " @8s");

    ConductorCore resumed;
    resumed.input(true, true, 0);
    resumed.step(resumed.waking);
    resumed.input(true, false, 10);
    resumed.input(true, true, 15);
    resumed.step(15 + resumed.waking);
    resumed.step(10 + resumed.embers); // when the sleep was due
    check(QStringLiteral("conductor: resume at 5 s cancels the sleep"),
          resumed.phase == AmbientPhase::playing, "phase " + toRaw(resumed.phase));

    // lit keeps the light's state while unseen, and the ants follow only
    // visibility, so each counts where its rule makes it false
    const auto still = [](const AmbientConductor& c) {
        return !c.auraLive() && !c.spectrumLive() && !c.interiorLive() && !c.rimLive() &&
               !c.chargeLive();
    };
    const auto dark = [&](const AmbientConductor& c) { return still(c) && !c.lit(); };
    AmbientConductor conductor;
    conductor.setPlayback(true, true);
    conductor.setPlayback(false, false);
    const bool off = conductor.phase() == AmbientPhase::off && dark(conductor);
    conductor.setPlayback(true, false);
    const bool sleeping = conductor.phase() == AmbientPhase::sleeping && dark(conductor);
    conductor.setPlayback(true, true);
    conductor.setCharging(true);
    conductor.setVisible(false);
    const bool unseen = still(conductor) && !conductor.antsLive();
    check(QStringLiteral("conductor: every flag off when sleeping/off or unseen"),
          off && sleeping && unseen,
          QStringLiteral("sleeping/off → all false; invisible → nothing runs"));

    ConductorCore idle;
    idle.input(true, true, 0);
    idle.input(false, false, 1);
    check(QStringLiteral("conductor: nothing playing → off"), idle.phase == AmbientPhase::off,
          "phase " + toRaw(idle.phase));
}

void batteryChecks()
{
    using R = Battery::Reading;
    const Battery::Edges attach = Battery::edges(R{.level = 50}, R{.level = 50, .onAC = true});
    const Battery::Edges steady = Battery::edges(R{.level = 50, .charging = true, .onAC = true},
                                                 R{.level = 50, .charging = true, .onAC = true});
    check(QStringLiteral("battery: AC attach fires a charge"),
          attach.charge && !steady.charge && !steady.low,
          QStringLiteral("attach → charge; steady AC → nothing"));

    const auto low20 = Battery::edges(R{.level = 21}, R{.level = 19}).low;
    const auto low10 = Battery::edges(R{.level = 12}, R{.level = 8}).low;
    check(QStringLiteral("battery: 21→19 fires low 20, 12→8 low 10"), low20 == 20 && low10 == 10,
          "low " + orNil(low20) + ", " + orNil(low10));

    const auto onAC = Battery::edges(R{.level = 21, .charging = true, .onAC = true},
                                     R{.level = 19, .charging = true, .onAC = true})
                          .low;
    check(QStringLiteral("battery: charging never fires low"), !onAC,
          "21→19 on AC → " + orNil(onAC));
}

void seekerCheck()
{
    SeekScheduler seeker(0.15);
    std::vector<int> sent;
    std::vector<int> completions; // ms at which each sent seek ends
    int now = 0;                  // ms
    int inFlight = 0;
    int maxInFlight = 0;
    seeker.send = [&](double target) {
        sent.push_back(int(std::lround(target)));
        completions.push_back(now + 40);
        maxInFlight = std::max(maxInFlight, ++inFlight);
    };
    for (; now <= 1000; ++now) {
        for (int& due : completions) {
            if (due == now) {
                --inFlight;
                due = -1;
                seeker.complete(now / 1000.0);
            }
        }
        if (now <= 90 && now % 10 == 0)
            seeker.request(now, now / 1000.0); // targets 0, 10, …, 90
        else if (now > 90)
            seeker.wake(now / 1000.0);
    }
    QStringList targets;
    for (const int t : sent)
        targets << QString::number(t);
    check(QStringLiteral("seeker: one in flight, the last target is sent"),
          maxInFlight <= 1 && !sent.empty() && sent.back() == 90 && sent.size() < 4,
          "sent [" + targets.join(',') + "] (max in flight " + QString::number(maxInFlight) + ")");
}

void minuteCheck()
{
    const QTimeZone utc("UTC");
    const QDateTime noon(QDate(2026, 10, 7), QTime(12, 0), utc);
    const int s1 = ClockView::minuteStamp(noon, utc);
    const int s2 = ClockView::minuteStamp(noon.addMSecs(59900), utc);
    const int s3 = ClockView::minuteStamp(noon.addSecs(60), utc);
    check(QStringLiteral("minute stamp changes only on the minute"), s1 == s2 && s3 == s1 + 1,
          QStringLiteral("12:00:00 %1, 12:00:59.9 %2, 12:01 %3").arg(s1).arg(s2).arg(s3));
}

} // namespace

void lightChecks()
{
    rimChecks();
    conductorChecks();
    batteryChecks();
    seekerCheck();
    minuteCheck();
}

} // namespace SelfTest
