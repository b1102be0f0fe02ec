#include "Tovo/live/PulsePresenter.h"

#include "privacy/Sensitive.h"

#include <limits>

namespace PulsePresenter {
namespace {

const QString kDash = QStringLiteral("—");

// Step 1: the sentence or nothing that the connection's state alone decides.
std::optional<PulseBlock> byStatus(const Input& in)
{
    switch (in.status.kind) {
    case TovoStatus::Kind::revoked:
    case TovoStatus::Kind::expired:
    case TovoStatus::Kind::olderServer:
        return PulseMessage{in.status.sentence()};
    case TovoStatus::Kind::signedIn:
        if (!in.hasSession)
            return PulseHidden{};
        if (!in.feature)
            return PulseMessage{TovoStatus::olderServer().sentence()};
        return std::nullopt;
    case TovoStatus::Kind::notChecked:
    case TovoStatus::Kind::checking:
    case TovoStatus::Kind::signedOut:
    case TovoStatus::Kind::unreachable:
    case TovoStatus::Kind::refused:
        if (!in.hasSession)
            return PulseHidden{};
        return std::nullopt;
    }
    return PulseHidden{};
}

QString moneyText(const std::optional<ServerMoney>& money, bool stale, bool veiled)
{
    if (stale)
        return kDash;
    return Sensitive::money(money, veiled);
}

QString countText(const std::optional<qint64>& count)
{
    return count ? QString::number(*count) : kDash;
}

std::optional<QString> worstLine(const PulseDTO::Overdue& overdue, bool stale, bool veiled)
{
    if (!overdue.worst || !overdue.count || *overdue.count < 1)
        return std::nullopt;
    const PulseDTO::Worst& worst = *overdue.worst;
    QStringList parts{Sensitive::name(worst.name, veiled)};
    if (worst.unit && !worst.unit->isEmpty())
        parts.append(*worst.unit);
    parts.append(moneyText(worst.amount, stale, veiled));
    if (worst.days)
        parts.append(QString::number(*worst.days) + QStringLiteral(" d"));
    return QStringLiteral("worst ") + parts.join(QStringLiteral(" · "));
}

QList<PulseLine> rows(const PulseDTO& p, bool stale, bool veiled)
{
    const std::optional<PulseDTO::Overdue>& overdue = p.overdue;
    std::optional<qint64> overdueCount;
    if (overdue)
        overdueCount = overdue->count;
    const PulseLine cash{.label = QStringLiteral("Cash today"),
                         .value = moneyText(p.cash, stale, veiled),
                         .anchor = QStringLiteral("#dashboard")};
    const PulseLine late{.label = QStringLiteral("Overdue · ") + countText(overdueCount),
                         .value =
                             moneyText(overdue ? overdue->amount : std::nullopt, stale, veiled),
                         .detail = overdue ? worstLine(*overdue, stale, veiled) : std::nullopt,
                         .anchor = QStringLiteral("#relances"),
                         .alarm = overdueCount && *overdueCount > 0 && !veiled};
    PulseLine due{.anchor = QStringLiteral("#schedule")};
    if (p.dueToday && p.dueToday->count && *p.dueToday->count >= 1) {
        due.label = QStringLiteral("Due today · ") + QString::number(*p.dueToday->count);
        due.value = moneyText(p.dueToday->amount, stale, veiled);
    } else {
        due.label =
            QStringLiteral("Due this week · ") + countText(p.week ? p.week->count : std::nullopt);
        due.value = moneyText(p.week ? p.week->amount : std::nullopt, stale, veiled);
    }
    return {cash, late, due};
}

std::optional<QString> note(const Input& in, bool stale)
{
    if (!stale)
        return std::nullopt;
    if (!in.fetchedAt)
        return in.lastWhy;
    const qint64 minutes = in.fetchedAt->secsTo(in.now) / 60;
    QString text =
        QStringLiteral("Updated ") + QString::number(minutes) + QStringLiteral(" min ago");
    if (in.lastWhy)
        text += QStringLiteral(" — ") + *in.lastWhy;
    return text;
}

} // namespace

PulseBlock block(const Input& in)
{
    if (const std::optional<PulseBlock> decided = byStatus(in))
        return *decided;
    if (!in.pulse) {
        const bool carriesText = in.status.kind == TovoStatus::Kind::unreachable ||
                                 in.status.kind == TovoStatus::Kind::refused;
        if (carriesText)
            return PulseMessage{in.status.text};
        return PulseMessage{in.lastWhy.value_or(QStringLiteral("Checking…"))};
    }
    const bool stale = !in.fetchedAt || in.fetchedAt->msecsTo(in.now) > staleAfter * 1000;
    return PulseRows{rows(*in.pulse, stale, in.veiled), note(in, stale)};
}

qint64 waitingSum(const PulseDTO::Waiting& waiting)
{
    qint64 sum = 0;
    for (const std::optional<qint64>& count :
         {waiting.replies, waiting.approvals, waiting.aiDrafts}) {
        if (!count)
            continue;
        if (__builtin_add_overflow(sum, *count, &sum))
            sum = *count > 0 ? std::numeric_limits<qint64>::max()
                             : std::numeric_limits<qint64>::min();
    }
    return sum;
}

} // namespace PulsePresenter
