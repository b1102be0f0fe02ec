#include "Desk/journal/FilSelfTest.h"

#include "Desk/journal/FilRules.h"
#include "base/Format.h"
#include "platform/modules/Crypto.h"

#include <QUuid>

namespace StageSelfTest {
namespace {

FilRow fixture(const QString& kind, double age, const QDateTime& now, const QString& title = {},
               const QString& symbol = {})
{
    return {kind + Format::shortest(age),
            now.addMSecs(-qint64(age * 1000)),
            kind,
            title,
            QString(),
            symbol,
            std::nullopt};
}

QString printed(const std::optional<FilRow>& row)
{
    using SelfTest::quoted;
    if (!row)
        return QStringLiteral("nil");
    // a fresh row's id is a new UUID each run; the run's lines stay the same
    const QString id =
        QUuid::fromString(row->id).isNull() ? quoted(row->id) : QStringLiteral("<uuid>");
    return QStringLiteral("FilRow(id: %1, kind: %2, title: %3, line: %4, symbol: %5, ref: %6)")
        .arg(id, quoted(row->kind), quoted(row->title), quoted(row->line), quoted(row->symbol),
             SelfTest::optionalOf(row->ref ? std::optional(quoted(*row->ref)) : std::nullopt));
}

QStringList ids(const QList<FilRow>& rows)
{
    QStringList out;
    for (const FilRow& r : rows)
        out << r.id;
    return out;
}

void pruning(const SelfTest::Reporter& check, const QDateTime& now)
{
    const QList<FilRow> kept = FilRules::prune({fixture(QStringLiteral("old"), 90000, now),
                                                fixture(QStringLiteral("b"), 3600, now),
                                                fixture(QStringLiteral("a"), 7200, now)},
                                               now);
    QList<FilRow> many;
    for (int age = 0; age < 600; ++age)
        many.append(fixture(QStringLiteral("n"), age, now));
    const QList<FilRow> newest = FilRules::prune(many, now);
    check(QStringLiteral("le fil: 24 h and 500 rows at most, oldest first"),
          ids(kept) == QStringList{QStringLiteral("a7200.0"), QStringLiteral("b3600.0")} &&
              newest.size() == 500 && newest.first().id == QLatin1String("n499.0"),
          SelfTest::textList(ids(kept)) + QLatin1Char(' ') + QString::number(newest.size()));
}

void awayCard(const SelfTest::Reporter& check, const QDateTime& now)
{
    const QString finished = QStringLiteral("Claude finished");
    const QList<FilRow> rows{
        fixture(QStringLiteral("reply"), 3000, now),
        fixture(QStringLiteral("reply"), 2000, now),
        fixture(QStringLiteral("lead"), 1500, now),
        fixture(QStringLiteral("power"), 1200, now, {}, QStringLiteral("bolt.slash.fill")),
        fixture(QStringLiteral("network"), 1100, now),
        fixture(QStringLiteral("lane"), 1000, now, finished),
        fixture(QStringLiteral("track"), 900, now),
        fixture(QStringLiteral("reply"), 9000, now),
    };
    const QDateTime from = now.addSecs(-3600);
    const std::optional<QString> line = FilRules::summary(rows, from, now, 9);
    const std::optional<QString> quiet =
        FilRules::summary({fixture(QStringLiteral("track"), 60, now)}, from, now, 0);
    check(QStringLiteral("le fil: the away card counts only what was seen, in the window"),
          line == QStringLiteral("2 replies · 1 enquiry · power cut · network dropped · "
                                 "Claude finished · lost 9 % asleep") &&
              !quiet,
          line.value_or(QStringLiteral("nil")));
}

void spans(const SelfTest::Reporter& check)
{
    const QString longer = FilRules::span(7500);
    check(QStringLiteral("le fil: spans"),
          longer == QLatin1String("2 h 05") && FilRules::span(2520) == QLatin1String("42 min"),
          longer);
}

void scrub(const SelfTest::Reporter& check, const QDateTime& now)
{
    const FilRow reply = fixture(QStringLiteral("reply"), 43200, now);
    const double place = FilRules::position(reply.t, now);
    const std::optional<FilRow> near = FilRules::detent({reply}, 0.505, now, 0.01);
    const std::optional<FilRow> far = FilRules::detent({reply}, 0.6, now, 0.01);
    const auto id = [](const std::optional<FilRow>& r) {
        return r ? SelfTest::quoted(r->id) : QStringLiteral("nil");
    };
    check(QStringLiteral("le fil: the scrub snaps to an event near the finger, else nothing"),
          place == 0.5 && near == reply && !far, QStringLiteral("[%1, %2]").arg(id(near), id(far)));
}

void businessRows(const SelfTest::Reporter& check, const QDateTime& now)
{
    const MeetingPill meeting{.eventID = QStringLiteral("ev1"),
                              .title = QStringLiteral("Halvorsen site visit at Quai 9"),
                              .start = now,
                              .phase = DeskClock::Phase::upcoming,
                              .buyer = QStringLiteral("Ines Marlow"),
                              .candidates = 1,
                              .hasLink = true};
    const LanePill lane{.title = QStringLiteral("Claude needs you · repo"),
                        .line = QStringLiteral("Allow Bash: rm -rf build?"),
                        .symbol = QStringLiteral("hand.raised.fill")};
    const NotePill stage{.id = QStringLiteral("stage:mic"),
                         .title = QStringLiteral("Mic on"),
                         .rank = 1,
                         .keepText = true};
    const NotePill notice{.id = QStringLiteral("x"),
                          .title = QStringLiteral("Buyer offers 240 000 €"),
                          .line = QStringLiteral("Today"),
                          .rank = 1,
                          .keepText = false};
    const std::optional<FilRow> meetingRow = FilRules::row(meeting, now);
    const std::optional<FilRow> laneRow = FilRules::row(lane, now);
    const std::optional<FilRow> noticeRow = FilRules::row(notice, now);
    const QString meetingText = printed(meetingRow);
    const bool ok = meetingRow && meetingRow->title == QLatin1String("Meeting") &&
                    meetingRow->ref == QStringLiteral("ev1") &&
                    !meetingText.contains(QStringLiteral("Halvorsen")) && laneRow &&
                    laneRow->title == QLatin1String("Claude needs you") &&
                    laneRow->line.isEmpty() && !FilRules::row(stage, now) && noticeRow &&
                    noticeRow->title == QLatin1String("Notice") && noticeRow->line.isEmpty();
    check(QStringLiteral("le fil: business rows keep a ref and a generic title; hook text is never "
                         "stored"),
          ok, meetingText + QStringLiteral(" / ") + printed(laneRow));
}

void sealing(const SelfTest::Reporter& check)
{
    const QByteArray json = R"([{"title":"Ines Marlow"}])";
    const std::optional<QByteArray> key = Crypto::random(32);
    const std::optional<QByteArray> other = Crypto::random(32);
    const std::optional<QByteArray> box =
        key ? Crypto::aes256GcmSeal(*key, json) : std::optional<QByteArray>();
    bool ok = key && other && box;
    if (ok) {
        QByteArray flipped = *box;
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 1);
        ok = Crypto::aes256GcmOpen(*key, *box) == json && !Crypto::aes256GcmOpen(*other, *box) &&
             !Crypto::aes256GcmOpen(*key, flipped) && !box->contains("Ines");
    }
    check(QStringLiteral("le fil: sealed at rest — opens with its key only, a changed byte is "
                         "refused, the name is not in the file"),
          ok, QStringLiteral("%1 bytes").arg(box ? box->size() : 0));
}

} // namespace

void fil(const SelfTest::Reporter& check, const QDateTime& now)
{
    pruning(check, now);
    awayCard(check, now);
    spans(check);
    scrub(check, now);
    businessRows(check, now);
    sealing(check);
}

} // namespace StageSelfTest
