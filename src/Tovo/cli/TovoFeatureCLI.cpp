#include "Tovo/cli/TovoFeatureCLI.h"

#include "Tovo/cli/TovoCLI.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/lens/LensPresenter.h"
#include "Tovo/lens/LensRecognizer.h"
#include "Tovo/lens/TovoLens.h"
#include "Tovo/live/FuseRules.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyPresenter.h"
#include "base/Env.h"
#include "base/Log.h"
#include "pills/TovoPillView.h"
#include "privacy/Sensitive.h"

#include <QDir>
#include <QPromise>
#include <QStringList>
#include <QTimer>

#include <cmath>
#include <memory>

namespace TovoFeatureCLI {
namespace {

using Lines = QStringList;

const QString kDash = QStringLiteral("—");
const QString kNil = QStringLiteral("nil");
const QString kPulseFeature = QStringLiteral("pulse");

void say(const QString& line)
{
    Log::print(line);
}

QString env(const char* name)
{
    return Env::value(name).value_or(QString());
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString count(const std::optional<qint64>& n, const QString& absent = kNil)
{
    return n ? QString::number(*n) : absent;
}

QString shown(const std::optional<ServerMoney>& money, const QString& absent = kNil)
{
    return money ? money->display() : absent;
}

QString statusText(const TovoHub& hub)
{
    return hub.status().sentence();
}

QStringList idsOf(const QList<ReplyDTO>& replies)
{
    QStringList ids;
    for (const ReplyDTO& reply : replies)
        ids.append(reply.id);
    return ids;
}

QStringList builtSince(const KeshClient& client, qsizetype from)
{
    return client.built().mid(from);
}

QString link(const TovoLive& live, const QString& anchor)
{
    const std::optional<QUrl> url = live.webURL(anchor);
    return url ? url->toString() : QString();
}

// Seconds to wait before the second replies fetch; none for a text that is
// not a plain finite number, which waits for nothing.
std::optional<double> waitNew()
{
    const std::optional<QString> text = Env::value("TOVO_WAIT_NEW");
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double seconds = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return std::max(seconds, 0.0);
}

QFuture<void> sleepFor(double seconds, QObject* context)
{
    auto slept = std::make_shared<QPromise<void>>();
    slept->start();
    QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000)), context,
                       [slept] { slept->finish(); });
    return slept->future();
}

template <class T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

// "server: cash … · overdue … worst … · today … · week … · waiting …"
QString serverLine(const PulseDTO& p)
{
    const std::optional<PulseDTO::Overdue>& o = p.overdue;
    const std::optional<PulseDTO::Worst> worst = o ? o->worst : std::nullopt;
    const auto worstText = [&worst](const std::optional<QString> PulseDTO::Worst::*field,
                                    const QString& absent) {
        return worst && (*worst).*field ? *((*worst).*field) : absent;
    };
    const QString days =
        worst && worst->days ? QString::number(*worst->days) + QStringLiteral(" d") : QString();
    QString waiting = kNil;
    if (const auto& w = p.waiting)
        waiting = QStringLiteral("r") + count(w->replies, QStringLiteral("-1")) +
                  QStringLiteral(" a") + count(w->approvals, QStringLiteral("-1")) +
                  QStringLiteral(" d") + count(w->aiDrafts, QStringLiteral("-1"));
    const auto due = [](const std::optional<PulseDTO::Due>& d) {
        return count(d ? d->count : std::nullopt) + QLatin1Char(' ') +
               shown(d ? d->amount : std::nullopt);
    };
    return QStringLiteral("server: cash ") + shown(p.cash) + QStringLiteral(" · overdue ") +
           count(o ? o->count : std::nullopt) + QLatin1Char(' ') +
           shown(o ? o->amount : std::nullopt) + QStringLiteral(" worst ") +
           worstText(&PulseDTO::Worst::name, kNil) + QLatin1Char(' ') +
           worstText(&PulseDTO::Worst::unit, QString()) + QLatin1Char(' ') +
           (worst && worst->amount ? worst->amount->display() : QString()) + QLatin1Char(' ') +
           days + QStringLiteral(" · today ") + due(p.dueToday) + QStringLiteral(" · week ") +
           due(p.week) + QStringLiteral(" · waiting ") + waiting;
}

void printEarsAndBlock(const TovoLive& live, bool veiled, const QDateTime& now)
{
    const QString prefix = veiled ? QStringLiteral("VEILED ") : QString();
    const PulseEars ears = live.ears(veiled, now);
    say(prefix + QStringLiteral("ears: left ") + count(ears.overdue, kDash) + QStringLiteral(" (") +
        (ears.terracotta ? QStringLiteral("terracotta") : QStringLiteral("neutral")) +
        QStringLiteral(") · right ") + count(ears.waiting, kDash) + QStringLiteral(" · ring ") +
        (ears.fuse ? FuseRules::leftText(*ears.fuse) : QStringLiteral("none")) +
        QStringLiteral(" · stale ") + flag(ears.stale));

    const PulseBlock block = live.block(veiled, now);
    if (const auto* message = std::get_if<PulseMessage>(&block)) {
        say(prefix + QStringLiteral("block: ") + message->text);
    } else if (const auto* rows = std::get_if<PulseRows>(&block)) {
        for (const PulseLine& line : rows->lines)
            say(prefix + QStringLiteral("row: ") + line.label + QStringLiteral(" = ") + line.value +
                (line.detail ? QStringLiteral("  [") + *line.detail + QLatin1Char(']')
                             : QString()) +
                QStringLiteral(" → ") + link(live, line.anchor));
        if (rows->note)
            say(QStringLiteral("note: ") + *rows->note);
    } else {
        say(QStringLiteral("block: hidden"));
    }
}

// --- pulse -----------------------------------------------------------------

QFuture<Outcome> pulse(TovoHub& hub, TovoLive& live)
{
    // without a session the server's public state tells an older server from a signed-out one
    QFuture<void> checked = hub.session() ? QtFuture::makeReadyFuture() : hub.refresh();
    return checked.then(&live, [&live] { return live.cycle(); })
        .unwrap()
        .then(&live,
              [&hub, &live](bool goesOn) {
                  say(QStringLiteral("status: ") + statusText(hub) +
                      QStringLiteral(" · features pulse=") +
                      flag(hub.features().contains(kPulseFeature)) +
                      QStringLiteral(" · loop continues=") + flag(goesOn));
                  printPulse(live);
                  const qsizetype first = hub.client().built().size();
                  return live.cycle().then(&live, [&hub, &live, first](bool) {
                      const auto& p = live.pulse();
                      say(QStringLiteral("second cycle: ") +
                          TovoCLI::listed(builtSince(hub.client(), first)) +
                          QStringLiteral(" → figures kept: ") +
                          (p && p->cash ? p->cash->display() : QStringLiteral("none")));
                      say(QStringLiteral("requests built: ") +
                          TovoCLI::listed(hub.client().built()));
                      return Outcome::done;
                  });
              })
        .unwrap();
}

// --- replies ---------------------------------------------------------------

QString pillLine(const ReplyDTO& reply)
{
    return Sensitive::name(reply.who(), false) + QStringLiteral(" — ") +
           TovoPillView::firstWords(reply.text, reply.type);
}

void printReply(const ReplyDTO& reply, const QDateTime& now)
{
    const std::optional<Fuse> fuse = FuseRules::fuse(reply.windowEndsAt, now);
    QString window = QStringLiteral("closed");
    if (fuse)
        window = FuseRules::leftText(*fuse) + QStringLiteral(" ring ") +
                 QString::asprintf("%.2f", fuse->fraction) +
                 (fuse->left < FuseRules::ripe ? QStringLiteral(" ripe") : QString());
    say(QStringLiteral("reply ") + reply.id + QStringLiteral(": ") + reply.who().value_or(kDash) +
        QStringLiteral(" · ") + reply.unitName.value_or(kDash) + QStringLiteral(" · ") +
        ReplyPresenter::fileLine(reply.file, false) + QStringLiteral(" · window ends ") +
        reply.windowEndsAt.value_or(kNil) + QStringLiteral(" → ") + window);
    say(QStringLiteral("   pill: ") + pillLine(reply));
    say(QStringLiteral("   veiled: ") + Sensitive::name(reply.who(), true) +
        QStringLiteral(" — Hidden while sharing · ") + ReplyPresenter::fileLine(reply.file, true));
}

QFuture<Outcome> secondFetch(TovoHub& hub, TovoLive& live, double seconds)
{
    return sleepFor(seconds, &live)
        .then(&live,
              [&hub, &live] {
                  // the session may have gone while the loop slept
                  if (!hub.session())
                      return ready(Outcome::done);
                  const qsizetype before = live.arrivals().size();
                  return live.fetchReplies(hub.session()->token).then(&live, [&live, before] {
                      const QList<ReplyDTO> fresh = live.arrivals().mid(before);
                      const QDateTime now = live.now();
                      for (const ReplyDTO& reply : fresh) {
                          const std::optional<Fuse> fuse = FuseRules::fuse(reply.windowEndsAt, now);
                          say(QStringLiteral("NEW pill: ") + pillLine(reply) +
                              QStringLiteral(" · ") +
                              (fuse ? FuseRules::leftText(*fuse) : QStringLiteral("no window")));
                      }
                      if (fresh.isEmpty())
                          say(QStringLiteral("no new pill"));
                      return Outcome::done;
                  });
              })
        .unwrap();
}

QFuture<Outcome> replies(TovoHub& hub, TovoLive& live)
{
    return live.cycle()
        .then(&live,
              [&hub, &live](bool) {
                  const std::optional<bool>& configured = live.repliesConfigured();
                  say(QStringLiteral("status: ") + statusText(hub) +
                      QStringLiteral(" · replies configured=") +
                      (configured ? flag(*configured) : kNil));
                  const QDateTime now = live.now();
                  for (const ReplyDTO& reply : live.replies())
                      printReply(reply, now);
                  say(QStringLiteral("pills dropped on this first fetch: ") +
                      TovoCLI::listed(idsOf(live.arrivals())));
                  const std::optional<double> wait = waitNew();
                  if (!wait || !hub.session())
                      return ready(Outcome::done);
                  return secondFetch(hub, live, *wait);
              })
        .unwrap();
}

// --- lens ------------------------------------------------------------------

QString cardLines(const WhoDTO::Sale& sale, bool veiled)
{
    QStringList lines;
    for (const LensPresenter::CardLine& line : LensPresenter::card(sale, veiled))
        lines.append(line.label + QLatin1Char(' ') + line.value);
    return lines.join(QStringLiteral(" | "));
}

void printAnswer(const TovoLive& live, const WhoDTO& who)
{
    for (const WhoDTO::Sale& sale : who.sales.value_or(QList<WhoDTO::Sale>())) {
        say(QStringLiteral("card ") + sale.unit.value_or(kDash) + QStringLiteral(": ") +
            cardLines(sale, false));
        say(QStringLiteral("card veiled: ") + cardLines(sale, true));
    }
    const std::optional<QString> dossier = who.links ? who.links->dossier : std::nullopt;
    const std::optional<QUrl> url = dossier ? live.webURL(*dossier) : std::nullopt;
    say(QStringLiteral("open in TOVO: ") + (url ? url->toString() : kDash));
}

QFuture<Outcome> lens(TovoHub& hub, TovoLive& live)
{
    const QString text = env("TOVO_LENS_TEXT");
    const std::optional<LensQuery> query = LensRecognizer::recognize(text);
    say(QStringLiteral("selection: \"") + text + QStringLiteral("\" → ") +
        (query ? LensQuery::toRaw(query->kind) + QLatin1Char(' ') + query->q
               : QStringLiteral("not recognised")));
    const qsizetype first = hub.client().built().size();
    TovoLens& lens = TovoLens::shared();
    // the lens decides what to ask, recognised or not
    return lens.look(text).then(&live, [&hub, &live, &lens, first] {
        say(QStringLiteral("peek: ") + lens.peekLine(false).value_or(kNil));
        say(QStringLiteral("peek veiled: ") + lens.peekLine(true).value_or(kNil));
        if (const auto* answer = std::get_if<TovoLens::Answer>(&lens.phase()))
            printAnswer(live, answer->dto);
        say(QStringLiteral("requests built: ") + TovoCLI::listed(builtSince(hub.client(), first)));
        return Outcome::done;
    });
}

// --- handled ---------------------------------------------------------------

QFuture<Outcome> handled(TovoHub& hub, TovoLive& live)
{
    return live.cycle()
        .then(&live,
              [&hub, &live](bool) {
                  const QString id = env("TOVO_REPLY_ID");
                  say(QStringLiteral("before: ") + TovoCLI::listed(idsOf(live.replies())));
                  return live.handled(id)
                      .then(&live,
                            [&hub, &live, id](const std::optional<QString>& sentence) {
                                say(QStringLiteral("handled ") + id + QStringLiteral(": ") +
                                    sentence.value_or(QStringLiteral("ok")));
                                const auto after = [&live] {
                                    say(QStringLiteral("after refetch: ") +
                                        TovoCLI::listed(idsOf(live.replies())));
                                    return Outcome::done;
                                };
                                if (!hub.session())
                                    return ready(after());
                                return live.fetchReplies(hub.session()->token).then(&live, after);
                            })
                      .unwrap();
              })
        .unwrap();
}

// --- shots -----------------------------------------------------------------

QFuture<Outcome> pictures(TovoHub& hub, TovoLive& live)
{
    return live.cycle().then(&live, [&hub, &live](bool) {
        say(QStringLiteral("status: ") + statusText(hub) + QStringLiteral(" · pulse ") +
            (live.pulse() ? QStringLiteral("ok") : QStringLiteral("none")) +
            QStringLiteral(" · replies ") + QString::number(live.replies().size()));
        // an empty value counts as missing: it would put the pictures at the root
        QString folder = env("TOVO_SHOT_DIR");
        if (folder.isEmpty())
            folder = QDir::tempPath();
        const Shots& take = shots();
        return take && take(folder, live) ? Outcome::done : Outcome::failed;
    });
}

} // namespace

Shots& shots()
{
    static Shots hook;
    return hook;
}

QFuture<Outcome> run(const QString& command)
{
    TovoHub& hub = TovoHub::shared();
    TovoLive& live = TovoLive::shared();
    hub.restore();
    // the word is compared exactly: "pulses" is no verb
    if (command == QLatin1String("pulse"))
        return pulse(hub, live);
    if (command == QLatin1String("replies"))
        return replies(hub, live);
    if (command == QLatin1String("lens"))
        return lens(hub, live);
    if (command == QLatin1String("handled"))
        return handled(hub, live);
    if (command == QLatin1String("shots"))
        return pictures(hub, live);
    return ready(Outcome::unknown);
}

void printPulse(const TovoLive& live)
{
    const std::optional<PulseDTO>& pulse = live.pulse();
    if (!pulse) {
        say(QStringLiteral("pulse: none — ") + live.lastWhy().value_or(QString()));
    } else {
        say(serverLine(*pulse));
    }
    const QDateTime now = live.now();
    printEarsAndBlock(live, false, now);
    printEarsAndBlock(live, true, now);
}

} // namespace TovoFeatureCLI
