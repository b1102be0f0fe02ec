#include "pills/StageSelfTest.h"

#include "base/Format.h"
#include "pills/StageCore.h"

#include <QStringList>

namespace StageSelfTest {
namespace {

StageItem item(const QString& id, StageClass cls, std::optional<QDateTime> deadline = {},
               std::optional<double> window = {}, std::optional<QDateTime> ripeAt = {})
{
    StageItem i;
    i.id = id;
    i.cls = cls;
    i.deadline = deadline;
    i.window = window;
    i.ripeAt = ripeAt;
    return i;
}

QList<StageItem> fixture(const QDateTime& now)
{
    return {
        item(QStringLiteral("reply"), StageClass::business, now.addSecs(7200), 86400),
        item(QStringLiteral("meet"), StageClass::personal, now.addSecs(1800), 3600),
        item(QStringLiteral("mic"), StageClass::critical),
        item(QStringLiteral("ai"), StageClass::personal),
        item(QStringLiteral("old"), StageClass::critical, now.addSecs(-1)),
        item(QStringLiteral("amb"), StageClass::ambient),
    };
}

StageItem byId(const QList<StageItem>& items, const QString& id)
{
    for (const StageItem& i : items)
        if (i.id == id)
            return i;
    return {};
}

QStringList ids(const QList<StageItem>& items)
{
    QStringList out;
    for (const StageItem& i : items)
        out << i.id;
    return out;
}

QString list(const QStringList& parts)
{
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString optionalText(const std::optional<double>& v)
{
    return v ? Format::shortest(*v) : QStringLiteral("nil");
}

QString optionalText(const std::optional<QDateTime>& t)
{
    return t ? t->toString(Qt::ISODate) : QStringLiteral("nil");
}

PowerPill power(const QString& title, const QString& symbol)
{
    return PowerPill{.title = title, .line = {}, .symbol = symbol};
}

void orderCheck(const SelfTest::Reporter& check, const QDateTime& now)
{
    const QStringList got = ids(StageCore::order(fixture(now), now));
    check(QStringLiteral("stage: class first, then the least slack; open-ended last in its class; "
                         "a passed deadline leaves"),
          got == QStringList{"mic", "meet", "ai", "reply", "amb"}, list(got));
}

void lipCheck(const SelfTest::Reporter& check, const QDateTime& now)
{
    const QList<StageItem> f = fixture(now);
    const std::optional<double> reply = StageCore::lip(byId(f, QStringLiteral("reply")), now);
    const std::optional<double> mic = StageCore::lip(byId(f, QStringLiteral("mic")), now);
    check(QStringLiteral("stage: the lip draws what is LEFT of the window, nil draws nothing"),
          reply == 1.0 / 12 && !mic, list({optionalText(reply), optionalText(mic)}));
}

void ripeningCheck(const SelfTest::Reporter& check, const QDateTime& now)
{
    const QList<StageItem> two{
        item(QStringLiteral("r"), StageClass::business, {}, {}, now.addSecs(-5)),
        item(QStringLiteral("n"), StageClass::business, {}, {}, now.addSecs(60)),
    };
    const QStringList first = ids(StageCore::ripening(two, now, {}));
    const QStringList again = ids(StageCore::ripening(two, now, {QStringLiteral("r")}));
    check(QStringLiteral("stage: an item ripens once, when its moment passes"),
          first == QStringList{"r"} && again.isEmpty(), list(first) + u' ' + list(again));
}

void wakeCheck(const SelfTest::Reporter& check, const QDateTime& now)
{
    const QList<StageItem> f = fixture(now);
    const StageItem mic = byId(f, QStringLiteral("mic"));
    const StageItem n = item(QStringLiteral("n"), StageClass::business, {}, {}, now.addSecs(60));
    const auto wake = [&](const QList<StageItem>& items) {
        return StageCore::nextWake(items, now, {}, 200);
    };
    const std::optional<QDateTime> lip = wake({byId(f, QStringLiteral("reply"))});
    const std::optional<QDateTime> ripe = wake({mic, n});
    const std::optional<QDateTime> none = wake({mic});
    check(QStringLiteral(
              "stage: ONE next wake — the lip's next pixel, a ripening, or nothing at all"),
          lip == now.addSecs(216) && ripe == now.addSecs(60) && !none,
          optionalText(lip) + u' ' + optionalText(none));
}

void tickCheck(const SelfTest::Reporter& check)
{
    const double fast = StageCore::lipTick(3600, 200);   // 9 s a pixel
    const double slow = StageCore::lipTick(864000, 200); // 2,160 s a pixel
    check(QStringLiteral("stage: the lip's tick is pixel-paced, 30 s…15 min"),
          fast == 30 && slow == 900, list({Format::shortest(fast), Format::shortest(slow)}));
}

void rankCheck(const SelfTest::Reporter& check)
{
    NotePill note;
    note.rank = 3;
    const QList<int> got{
        StageCore::rank(power(QStringLiteral("Power cut"), QStringLiteral("bolt.slash.fill"))),
        StageCore::rank(power(QStringLiteral("Power is back"), QStringLiteral("bolt.fill"))),
        StageCore::rank(note),
        StageCore::rank(LensPill{}),
    };
    QStringList text;
    for (const int r : got)
        text << QString::number(r);
    check(QStringLiteral("stage: pill ranks (a cut 3, power back 1, a note its own, the lens 3)"),
          got == QList<int>{3, 1, 3, 3}, list(text));
}

void queuedCheck(const SelfTest::Reporter& check, const QDateTime& now)
{
    const auto entry = [&](int rank, int age) {
        return StageCore::Waiting{.rank = rank, .at = now.addSecs(-age)};
    };
    const std::optional<qsizetype> best =
        StageCore::nextQueued({entry(1, 10), entry(2, 5), entry(2, 20), entry(3, 70)}, now);
    const std::optional<qsizetype> stale = StageCore::nextQueued({entry(3, 61)}, now);
    check(QStringLiteral(
              "stage: the waiting pill — highest rank, oldest first, none older than a minute"),
          best == 2 && !stale, QString());
}

void swipeCheck(const SelfTest::Reporter& check, const SwipeOwner& swipeOwner)
{
    const QString empty = swipeOwner(false, false);
    const QString busy = swipeOwner(true, false);
    const QString music = swipeOwner(true, true);
    check(QStringLiteral("stage: a closed horizontal swipe cycles the stage — the skip when music "
                         "plays, nothing when the stage is empty"),
          empty == QLatin1String("passThrough") && busy == QLatin1String("stage") &&
              music == QLatin1String("skip"),
          empty + u' ' + busy + u' ' + music);
}

} // namespace

void stage(const SelfTest::Reporter& check, const QDateTime& now, const SwipeOwner& swipeOwner)
{
    orderCheck(check, now);
    lipCheck(check, now);
    ripeningCheck(check, now);
    wakeCheck(check, now);
    tickCheck(check);
    rankCheck(check);
    queuedCheck(check, now);
    swipeCheck(check, swipeOwner);
}

} // namespace StageSelfTest
