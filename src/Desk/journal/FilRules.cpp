#include "Desk/journal/FilRules.h"

#include "base/Format.h"

#include <algorithm>
#include <cmath>

namespace FilRules {
namespace {

constexpr double kDay = 86400;
constexpr qsizetype kMostRows = 500;

FilRow make(const QDateTime& at, const char* kind, const QString& title, const QString& line,
            const QString& symbol, std::optional<QString> ref = std::nullopt)
{
    return {FilRow::newId(), at, QString::fromLatin1(kind), title, line, symbol, std::move(ref)};
}

double age(const QDateTime& t, const QDateTime& now)
{
    return double(t.msecsTo(now)) / 1000.0;
}

} // namespace

QList<FilRow> prune(const QList<FilRow>& rows, const QDateTime& now)
{
    QList<FilRow> kept;
    for (const FilRow& r : rows)
        if (age(r.t, now) <= kDay)
            kept.append(r);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FilRow& a, const FilRow& b) { return a.t < b.t; });
    if (kept.size() > kMostRows)
        kept = kept.mid(kept.size() - kMostRows);
    return kept;
}

std::optional<FilRow> row(const PillContent& content, const QDateTime& at)
{
    const auto text = [](const std::optional<QString>& s) { return s.value_or(QString()); };
    if (const auto* reply = std::get_if<ReplyDTO>(&content))
        return make(at, "reply", QStringLiteral("Buyer reply"), text(reply->unitName),
                    QStringLiteral("bubble.left.fill"), reply->id);
    if (const auto* meeting = std::get_if<MeetingPill>(&content))
        return make(at, "meeting", QStringLiteral("Meeting"),
                    meeting->phase == DeskClock::Phase::starting ? QStringLiteral("starting")
                                                                 : QStringLiteral("coming up"),
                    QStringLiteral("calendar"), meeting->eventID);
    if (const auto* lead = std::get_if<LeadDTO>(&content))
        return make(at, "lead", QStringLiteral("New enquiry"), text(lead->project),
                    QStringLiteral("envelope.badge.fill"), QString::number(lead->id));
    if (const auto* power = std::get_if<PowerPill>(&content))
        return make(at, "power", power->title, power->line, power->symbol);
    if (const auto* site = std::get_if<SitePill>(&content))
        return make(at, "site", site->title, text(site->project),
                    QStringLiteral("building.2.fill"));
    if (const auto* lane = std::get_if<LanePill>(&content))
        return make(at, "lane",
                    lane->symbol == QLatin1String("hand.raised.fill")
                        ? QStringLiteral("Claude needs you")
                        : QStringLiteral("Claude finished"),
                    QString(), lane->symbol);
    if (const auto* note = std::get_if<NotePill>(&content)) {
        if (note->id.startsWith(QLatin1String("stage:")) ||
            note->id.startsWith(QLatin1String("away")))
            return std::nullopt;
        if (note->keepText)
            return make(at, "note", note->title, note->line, note->symbol);
        return make(at, "note", QStringLiteral("Notice"), QString(), note->symbol);
    }
    return std::nullopt; // the lens
}

std::optional<QString> summary(const QList<FilRow>& rows, const QDateTime& from,
                               const QDateTime& to, std::optional<int> drain)
{
    QList<FilRow> window;
    for (const FilRow& r : rows)
        if (from <= r.t && r.t <= to)
            window.append(r);
    const auto has = [&window](auto test) {
        return std::any_of(window.cbegin(), window.cend(), test);
    };
    QStringList parts;
    const auto count = [&](const char* kind, const char* one, const char* many) {
        const auto n = std::count_if(window.cbegin(), window.cend(), [kind](const FilRow& r) {
            return r.kind == QLatin1String(kind);
        });
        if (n >= 1)
            parts << QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    count("reply", "reply", "replies");
    count("lead", "enquiry", "enquiries");
    count("site", "site update", "site updates");
    if (has([](const FilRow& r) {
            return r.kind == QLatin1String("power") && r.symbol == QLatin1String("bolt.slash.fill");
        }))
        parts << QStringLiteral("power cut");
    if (has([](const FilRow& r) { return r.kind == QLatin1String("network"); }))
        parts << QStringLiteral("network dropped");
    if (has([](const FilRow& r) {
            return r.kind == QLatin1String("lane") && r.title == QLatin1String("Claude finished");
        }))
        parts << QStringLiteral("Claude finished");
    if (drain && *drain >= 1)
        parts << QStringLiteral("lost %1 % asleep").arg(*drain);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QString span(double seconds)
{
    long long m = std::llround(seconds / 60); // halves away from zero
    if (m < 2)
        m = 1;
    if (m < 60)
        return QStringLiteral("%1 min").arg(m);
    return Format::str("%lld h %02lld", m / 60, m % 60);
}

double position(const QDateTime& t, const QDateTime& now)
{
    return std::clamp(1.0 - age(t, now) / kDay, 0.0, 1.0);
}

std::optional<FilRow> detent(const QList<FilRow>& rows, double at, const QDateTime& now,
                             double snap)
{
    std::optional<FilRow> best;
    double bestDistance = 0;
    for (const FilRow& r : rows) {
        const double d = std::abs(position(r.t, now) - at);
        if (d <= snap && (!best || d < bestDistance)) {
            best = r;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace FilRules
