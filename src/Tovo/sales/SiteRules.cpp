#include "Tovo/sales/SiteRules.h"

#include "privacy/Sensitive.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace SiteRules {

namespace {

const QString kNone = QStringLiteral("—");
const QString kSeparator = QStringLiteral(" · ");

bool hasPlan(const SiteProjectDTO& project)
{
    return project.phases && !project.phases->isEmpty();
}

bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

bool hasFloor(const SitePhaseDTO& phase)
{
    const QList<SiteSubDTO> subs = phase.subs.value_or(QList<SiteSubDTO>());
    return std::any_of(subs.begin(), subs.end(), [](const SiteSubDTO& s) { return s.floor; });
}

// Digits with an optional leading plus; nothing else reads.
std::optional<qint64> whole(const QString& piece)
{
    const QString digits = piece.startsWith(QLatin1Char('+')) ? piece.mid(1) : piece;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

struct YearMonth
{
    qint64 year = 0;
    qint64 month = 0;
    qint64 count = 0; // year × 12 + month
};

// "YYYY-MM", pieces after the second ignored; the month is not range-checked.
// A year whose month count cannot be represented is unreadable.
std::optional<YearMonth> yearMonth(const std::optional<QString>& text)
{
    const QStringList pieces = text.value_or(QString()).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    const std::optional<qint64> year = whole(pieces.at(0));
    const std::optional<qint64> month = whole(pieces.at(1));
    if (!year || !month)
        return std::nullopt;
    qint64 months = 0;
    qint64 count = 0;
    if (__builtin_mul_overflow(*year, qint64(12), &months) ||
        __builtin_add_overflow(months, *month, &count))
        return std::nullopt;
    return YearMonth{*year, *month, count};
}

std::optional<YearMonth> calendarMonth(const std::optional<QString>& text)
{
    const std::optional<YearMonth> read = yearMonth(text);
    if (!read || read->month < 1 || read->month > 12)
        return std::nullopt;
    return read;
}

QString payments(qint64 count, const char* one, const char* many)
{
    return count == 1 ? QString::fromUtf8(one) : QString::number(count) + QString::fromUtf8(many);
}

} // namespace

std::optional<std::vector<double>> floors(const SiteProjectDTO& project)
{
    QList<SitePhaseDTO> candidates;
    for (const SitePhaseDTO& phase : project.phases.value_or(QList<SitePhaseDTO>()))
        if (hasFloor(phase))
            candidates.append(phase);
    if (candidates.isEmpty())
        return std::nullopt;
    const auto slab = std::find_if(candidates.begin(), candidates.end(), [](const SitePhaseDTO& p) {
        return p.key && p.key->startsWith(QLatin1String("slab"));
    });
    const SitePhaseDTO& chosen = slab != candidates.end() ? *slab : candidates.front();
    std::vector<double> out;
    for (const SiteSubDTO& sub : *chosen.subs)
        if (sub.floor)
            out.push_back(std::clamp(sub.pct.value_or(0) / 100, 0.0, 1.0));
    return out;
}

std::optional<double> fill(const SiteProjectDTO& project)
{
    if (!hasPlan(project) || !project.progress)
        return std::nullopt;
    return std::clamp(*project.progress / 100, 0.0, 1.0);
}

QString percent(const SiteProjectDTO& project)
{
    if (!hasPlan(project) || !project.progress)
        return kNone;
    const double v = *project.progress / 100;
    const double number = v < 0 ? 0 : std::round(std::min(v, 1.0) * 100);
    return QString::number(qint64(number)) + QStringLiteral(" %");
}

std::optional<QString> month(const std::optional<QString>& text)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::optional<YearMonth> read = calendarMonth(text);
    if (!read)
        return std::nullopt;
    return QString::fromLatin1(names[read->month - 1]) + QLatin1Char(' ') +
           QString::number(read->year);
}

std::optional<QString> relative(const std::optional<QString>& text, const QDate& today)
{
    const std::optional<YearMonth> read = calendarMonth(text);
    if (!read || !today.isValid())
        return std::nullopt;
    qint64 diff = 0;
    if (__builtin_sub_overflow(read->count, qint64(today.year()) * 12 + today.month(), &diff))
        return std::nullopt;
    if (diff == 0)
        return QStringLiteral("this month");
    if (diff == 1)
        return QStringLiteral("next month");
    if (diff >= 2)
        return QStringLiteral("in ") + QString::number(diff) + QStringLiteral(" months");
    if (diff == -1)
        return QStringLiteral("1 month behind plan");
    // a month count is never negative, so -diff stays small
    return QString::number(-diff) + QStringLiteral(" months behind plan");
}

std::optional<QString> unlocks(const std::optional<UnlockDTO>& unlock, bool veiled,
                               const QString& verb)
{
    if (!unlock || !unlock->count || *unlock->count < 1)
        return std::nullopt;
    return verb + QLatin1Char(' ') + payments(*unlock->count, "1 payment", " payments") +
           QStringLiteral(" (") + Sensitive::money(unlock->remaining, veiled) + QLatin1Char(')');
}

QString caption(const SiteProjectDTO& project, const QDate& today, bool veiled)
{
    if (!project.nextMilestone)
        return hasPlan(project) ? QStringLiteral("No milestone payment waiting")
                                : QStringLiteral("No construction plan entered");
    const SiteMilestoneDTO& m = *project.nextMilestone;
    QStringList parts{m.step ? *m.step : m.phase ? *m.phase : kNone};
    for (const std::optional<QString>& part :
         {month(m.plannedMonth), relative(m.plannedMonth, today),
          unlocks(m.unlockable, veiled, QStringLiteral("unlocks"))})
        if (part)
            parts << *part;
    return parts.join(kSeparator);
}

std::optional<SitePill> pill(const NotchEventDTO& event)
{
    if (event.kind != QLatin1String("phase.done"))
        return std::nullopt;
    const QString what = event.step    ? *event.step
                         : event.phase ? *event.phase
                                       : QStringLiteral("A phase");
    return SitePill{what + QStringLiteral(" done"), event.project, event.unlockable};
}

QString pillLine(const SitePill& pill, bool veiled)
{
    QStringList parts;
    if (present(pill.project))
        parts << *pill.project;
    if (pill.unlock && pill.unlock->count && *pill.unlock->count >= 1)
        parts << payments(*pill.unlock->count, "1 payment call ready", " payment calls ready") +
                     QStringLiteral(" (") + Sensitive::money(pill.unlock->remaining, veiled) +
                     QLatin1Char(')');
    if (parts.isEmpty())
        return QStringLiteral("On the construction plan");
    return parts.join(kSeparator);
}

} // namespace SiteRules
