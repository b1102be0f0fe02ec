#include "Tovo/selftest/TovoViewChecks.h"

#include "Tovo/connection/PulseDTO.h"
#include "Tovo/connection/RepliesDTO.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/FuseRules.h"
#include "Tovo/live/PulsePresenter.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyPresenter.h"
#include "Tovo/selftest/TovoFeatureSelfTest.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "Tovo/views/EarsClock.h"
#include "Tovo/views/TovoEars.h"
#include "pills/TovoPillView.h"

#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <memory>

namespace TovoFeatureSelfTest {
namespace {

const QDateTime kFuseClock = QDateTime::fromSecsSinceEpoch(2'000'000'000, QTimeZone::utc());

QString nil()
{
    return QStringLiteral("nil");
}

QString truth(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString number(const std::optional<qint64>& n)
{
    return n ? QString::number(*n) : nil();
}

QString shortest(double x)
{
    return QString::number(x, 'g', 15);
}

QList<PulseLine> linesOf(const PulseBlock& block)
{
    if (const auto* rows = std::get_if<PulseRows>(&block))
        return rows->lines;
    return {};
}

QString written(const PulseLine& line)
{
    QString text = line.label + QLatin1Char('=') + line.value;
    if (line.detail)
        text += QStringLiteral(" [") + *line.detail + QLatin1Char(']');
    return text;
}

QString described(const PulseBlock& block)
{
    if (const auto* m = std::get_if<PulseMessage>(&block))
        return QStringLiteral("message(") + quoted(m->text) + QLatin1Char(')');
    if (std::holds_alternative<PulseHidden>(block))
        return QStringLiteral("hidden");
    QStringList lines;
    for (const PulseLine& line : std::get<PulseRows>(block).lines)
        lines << quoted(written(line));
    return QStringLiteral("rows([") + lines.join(QStringLiteral(", ")) + QStringLiteral("])");
}

QString described(const PulseEars& ears)
{
    return QStringLiteral("PulseEars(overdue: ") + number(ears.overdue) +
           QStringLiteral(", waiting: ") + number(ears.waiting) + QStringLiteral(", fuse: ") +
           (ears.fuse ? FuseRules::leftText(*ears.fuse) : nil()) + QStringLiteral(", stale: ") +
           truth(ears.stale) + QStringLiteral(", terracotta: ") + truth(ears.terracotta) +
           QLatin1Char(')');
}

PulseBlock blockOf(const std::optional<PulseDTO>& pulse, const QDateTime& fetchedAt,
                   const QDateTime& now, bool veiled)
{
    return PulsePresenter::block({.pulse = pulse,
                                  .fetchedAt = fetchedAt,
                                  .now = now,
                                  .veiled = veiled,
                                  .status = TovoStatus::signedIn(),
                                  .hasSession = true,
                                  .feature = true,
                                  .lastWhy = std::nullopt});
}

// The live feed's own ears rule, on a hub that holds a session and never calls out.
class EarsRig
{
public:
    EarsRig()
        : m_hub(TovoSelfTest::local(), options())
        , m_live(m_hub)
    {
        m_hub.setSession(TovoSession{QStringLiteral("ZEP"), QStringLiteral("owner.test"),
                                     QStringLiteral("Test Owner"),
                                     QStringLiteral("2099-01-01T00:00:00.000Z"),
                                     QStringLiteral("S1"), TovoSelfTest::local().label()});
        m_hub.setStatus(TovoStatus::signedIn());
    }

    PulseEars ears(const std::optional<PulseDTO>& pulse, const QList<ReplyDTO>& replies,
                   const std::optional<QDateTime>& fetchedAt, const QDateTime& now, bool veiled)
    {
        m_live.setPulse(pulse);
        m_live.setReplies(replies);
        m_live.setPulseAt(fetchedAt);
        return m_live.ears(veiled, now);
    }

private:
    static TovoHub::Options options()
    {
        TovoHub::Options o;
        o.client = std::make_shared<KeshClient>(TovoSelfTest::local(),
                                                std::make_shared<SystemRouteProver>(),
                                                std::make_shared<TovoSelfTest::Recorder>());
        o.vault = std::make_shared<MemoryVault>();
        o.peerCheck = false;
        return o;
    }

    TovoHub m_hub;
    TovoLive m_live;
};

} // namespace

void pulseChecks(const SelfTest::Reporter& check)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<PulseDTO> pulse = decode<PulseDTO>(pulseJSON());
    const QList<PulseLine> lines = linesOf(blockOf(pulse, now, now, false));

    QStringList rows;
    QStringList anchors;
    for (const PulseLine& line : lines) {
        rows << written(line);
        anchors << line.anchor;
    }
    check(QStringLiteral("pulse: three rows, every figure as the server sent it"),
          rows == QStringList{QStringLiteral("Cash today=$620,000"),
                              QStringLiteral("Overdue · 2=$97,000 [worst Tarek Pseudo · F27-C3 · "
                                             "$77,000 · 34 d]"),
                              QStringLiteral("Due today · 1=$50,000")},
          rows.join(QStringLiteral(" | ")));
    check(QStringLiteral("pulse: rows link to TOVO pages, overdue in terracotta"),
          anchors == QStringList{QStringLiteral("#dashboard"), QStringLiteral("#relances"),
                                 QStringLiteral("#schedule")} &&
              lines.size() > 1 && lines.at(1).alarm,
          anchors.join(QLatin1Char(' ')));

    const QList<PulseLine> veiled = linesOf(blockOf(pulse, now, now, true));
    QStringList said;
    bool masked = !veiled.isEmpty();
    for (const PulseLine& line : veiled) {
        said << line.label + QLatin1Char(' ') + line.value + QLatin1Char(' ') +
                    line.detail.value_or(QString());
        masked = masked && line.value == QStringLiteral("$•••") && !line.alarm;
    }
    const QString joined = said.join(QStringLiteral(" | "));
    check(QStringLiteral("pulse veiled: initials and $•••, no name, no amount, no terracotta"),
          masked && joined.contains(QStringLiteral("T.P.")) &&
              !joined.contains(QStringLiteral("Tarek")) &&
              !joined.contains(QStringLiteral("620")) && !joined.contains(QStringLiteral("77,000")),
          joined);

    QStringList values;
    bool dashes = true;
    for (const PulseLine& line : linesOf(blockOf(pulse, now, now.addSecs(960), false))) {
        values << line.value;
        dashes = dashes && line.value == QStringLiteral("—");
    }
    check(QStringLiteral("pulse: older than 15 min → every figure \"—\""), dashes,
          values.join(QLatin1Char(' ')));

    QString quiet = pulseJSON();
    quiet.replace(QStringLiteral(R"("dueToday":{"count":1,"amount":50000,"items":[]})"),
                  QStringLiteral(R"("dueToday":{"count":0,"amount":0})"));
    const QList<PulseLine> week = linesOf(blockOf(decode<PulseDTO>(quiet), now, now, false));
    if (week.size() < 3) {
        check(QStringLiteral("pulse: nothing due today → \"Due this week\""), false,
              QStringLiteral("no rows"));
    } else {
        const PulseLine& third = week.at(2);
        check(QStringLiteral("pulse: nothing due today → \"Due this week\" from the server's week"),
              third.label == QStringLiteral("Due this week · 2") &&
                  third.value == QStringLiteral("$220,000"),
              third.label + QLatin1Char(' ') + third.value);
    }

    const std::optional<PulseDTO> empty = decode<PulseDTO>(
        QStringLiteral(R"({"cash":null,"overdue":null,"dueToday":null,"week":null,"waiting":{}})"));
    const QList<PulseLine> nulls = linesOf(blockOf(empty, now, now, false));
    QStringList nullRows;
    bool noZero = !nulls.isEmpty();
    for (const PulseLine& line : nulls) {
        nullRows << line.label + QLatin1Char('=') + line.value;
        noZero = noZero && line.value == QStringLiteral("—");
    }
    check(QStringLiteral("pulse: null figures render \"—\", never $0"),
          noZero && nulls.size() > 1 && nulls.at(1).label == QStringLiteral("Overdue · —"),
          nullRows.join(QLatin1Char(' ')));

    struct Case
    {
        TovoStatus status;
        bool hasSession;
        bool feature;
        PulseBlock want;
    };
    const QString older = TovoStatus::olderServer().sentence();
    const Case cases[] = {
        {TovoStatus::olderServer(), true, true, PulseMessage{older}},
        {TovoStatus::signedIn(), true, false, PulseMessage{older}},
        {TovoStatus::signedOut(), false, true, PulseHidden{}},
        {TovoStatus::revoked(), false, true,
         PulseMessage{QStringLiteral("Session revoked by the server — sign in again")}},
    };
    bool all = true;
    QStringList got;
    for (const Case& c : cases) {
        const PulseBlock block = PulsePresenter::block({.pulse = std::nullopt,
                                                        .fetchedAt = std::nullopt,
                                                        .now = now,
                                                        .veiled = false,
                                                        .status = c.status,
                                                        .hasSession = c.hasSession,
                                                        .feature = c.feature,
                                                        .lastWhy = std::nullopt});
        all = all && block == c.want;
        got << described(block);
    }
    check(QStringLiteral("pulse: older server / no feature → \"Server not updated yet\"; signed "
                         "out → nothing"),
          all, QLatin1Char('[') + got.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

void earsChecks(const SelfTest::Reporter& check)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<PulseDTO> pulse = decode<PulseDTO>(pulseJSON());
    const std::optional<RepliesDTO> replies = decode<RepliesDTO>(repliesJSON(now));
    const QList<ReplyDTO> rows = replies ? replies->rows : QList<ReplyDTO>{};
    EarsRig rig;

    const PulseEars full = rig.ears(pulse, rows, now, now, false);
    check(QStringLiteral("ears: left = overdue count, right = replies + approvals + AI drafts, "
                         "ring = most urgent window"),
          full.overdue == 2 && full.waiting == 4 && full.fuse &&
              full.fuse->left < FuseRules::ripe && !full.stale && full.terracotta,
          QStringLiteral("left ") + number(full.overdue) + QStringLiteral(" right ") +
              number(full.waiting) + QStringLiteral(" fuse ") +
              (full.fuse ? FuseRules::leftText(*full.fuse) : nil()));

    const std::optional<PulseDTO> idle = decode<PulseDTO>(QStringLiteral(
        R"({"overdue":{"count":0,"amount":0},"waiting":{"replies":0,"approvals":0,"aiDrafts":null}})"));
    const PulseEars none = rig.ears(idle, {}, now, now, false);
    check(QStringLiteral("ears: nothing late, nothing waiting → nothing drawn"), none.isEmpty(),
          described(none));
    check(QStringLiteral("ears: signed out → nothing drawn, whatever was cached"),
          PulseEars::none().isEmpty(), QString());

    // the closed notch's rule: gone under the volume or a band, back once the axis is 0
    const auto shows = [](double ph, double vol, double pk) {
        return TovoEars::visibility(ph, vol, pk) > 0.001;
    };
    check(QStringLiteral("ears: they step aside while the volume shows, and come back after"),
          shows(0, 0, 0) && !shows(0, 1, 0) && shows(0, 0, 0), QString());
    check(QStringLiteral("ears: they step aside while a band hangs below the camera (an alert, "
                         "the song), and come back after"),
          shows(0, 0, 0) && !shows(0, 0, 1) && shows(0, 0, 0), QString());

    const PulseEars stale = rig.ears(pulse, {}, now.addSecs(-1200), now, true);
    check(QStringLiteral("ears: stale → hollow ring; veiled → no terracotta (counts stay)"),
          stale.stale && !stale.terracotta && stale.overdue == 2, described(stale));
}

void fuseChecks(const SelfTest::Reporter& check)
{
    const QDateTime now = kFuseClock;
    const auto endIn = [&now](qint64 seconds) {
        return std::optional<QString>(now.addSecs(seconds).toString(Qt::ISODateWithMs));
    };
    const std::optional<Fuse> a = FuseRules::fuse(endIn(82800), now);
    const std::optional<Fuse> b = FuseRules::fuse(endIn(5400), now);
    const QString bText = b ? FuseRules::leftText(*b) : nil();
    check(QStringLiteral("fuse: the ring is what is left of the server's window; ripe under 2 h"),
          a && std::abs(a->fraction - 23.0 / 24.0) < 1e-9 && !(a->left < FuseRules::ripe) && b &&
              b->left < FuseRules::ripe && bText == QStringLiteral("1 h 30 min left"),
          QStringLiteral("23 h → ") + (a ? QString::asprintf("%.3f", a->fraction) : nil()) +
              QStringLiteral(" · 90 min → ") + bText);

    const bool closed = !FuseRules::fuse(endIn(-5), now) && !FuseRules::fuse(std::nullopt, now) &&
                        !FuseRules::fuse(QStringLiteral("garbage"), now);
    check(QStringLiteral("fuse: closed window or no server end → no ring"), closed, QString());

    // the first date after now that the ears' clock lists for a lone ring
    const auto delay = [&now](const std::optional<Fuse>& fuse) -> std::optional<double> {
        if (!fuse)
            return std::nullopt;
        PulseEars ears;
        ears.fuse = fuse;
        const QList<QDateTime> dates = EarsClock::dates(ears, now, std::nullopt);
        if (dates.size() < 2)
            return std::nullopt;
        return now.msecsTo(dates.at(1)) / 1000.0;
    };
    const std::optional<double> da = delay(a);
    const std::optional<double> db = delay(b);
    check(QStringLiteral("fuse: redrawn at the next ring step (30 min, 5 min once ripe), not on a "
                         "timer"),
          da && db && std::abs(*da - 1800) <= 1 && std::abs(*db - 300) <= 1,
          (da ? shortest(*da) : nil()) + QStringLiteral(" / ") + (db ? shortest(*db) : nil()));

    const ReplyLinkDTO link{QStringLiteral("m1"), QStringLiteral("9613000000"),
                            QStringLiteral("whatsapp://send?phone=9613000000")};
    const auto yes = [](const QUrl&) { return true; };
    const auto no = [](const QUrl&) { return false; };
    const std::optional<QUrl> app = ReplyPresenter::whatsAppURL(link, yes);
    const std::optional<QUrl> web = ReplyPresenter::whatsAppURL(link, no);
    const std::optional<QUrl> neither =
        ReplyPresenter::whatsAppURL(ReplyLinkDTO{QStringLiteral("m1"), QStringLiteral("+ ( ) -"),
                                                 QStringLiteral("https://example.invalid/chat")},
                                    yes);
    check(QStringLiteral("whatsapp: the server's whatsapp:// link, else the click-to-chat web link "
                         "of the phone's digits when WhatsApp isn't installed"),
          app && app->toString() == QStringLiteral("whatsapp://send?phone=9613000000") && web &&
              web->scheme() == QStringLiteral("https") &&
              web->host() == ReplyPresenter::clickToChatHost() &&
              web->path() == QStringLiteral("/9613000000") && !neither,
          QString());

    ReplyDTO::File f1;
    f1.overdueAmount = ServerMoney::dollars(77000);
    f1.daysLate = 34;
    f1.count = 1;
    ReplyDTO::File f0;
    f0.overdueAmount = ServerMoney::dollars(0);
    f0.count = 0;
    const QString plain = ReplyPresenter::fileLine(f1, false);
    check(QStringLiteral("reply sheet: overdue and days from the server; veiled → $•••; the "
                         "server's 0 → \"Nothing overdue\""),
          plain == QStringLiteral("Overdue $77,000 · 34 days") &&
              ReplyPresenter::fileLine(f1, true) == QStringLiteral("Overdue $••• · 34 days") &&
              ReplyPresenter::fileLine(f0, false) == QStringLiteral("Nothing overdue"),
          plain);

    const QString image = TovoPillView::firstWords(QString(), QStringLiteral("image"));
    check(QStringLiteral("pill: first words verbatim; an attachment never gets invented text"),
          TovoPillView::firstWords(QStringLiteral("Bonjour,   je passe vendredi"),
                                   QStringLiteral("text")) ==
                  QStringLiteral("Bonjour, je passe vendredi") &&
              image == QStringLiteral("(image)"),
          image);
}

} // namespace TovoFeatureSelfTest
