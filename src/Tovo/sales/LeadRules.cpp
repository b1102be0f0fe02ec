#include "Tovo/sales/LeadRules.h"

#include "Tovo/connection/InternetDate.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace LeadRules {
namespace {

constexpr qint64 kFreshFor = 3600; // s: the first read announces only this last stretch

// "yyyy-MM-dd HH:mm:ss", every digit in its place.
std::optional<QDateTime> siteTime(const QString& text)
{
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
    constexpr int kLength = sizeof(kPattern) - 1;
    if (text.size() < kLength)
        return std::nullopt;
    for (int i = 0; i < kLength; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool ok = kPattern[i] == 'd' ? (c >= u'0' && c <= u'9') : c == char16_t(kPattern[i]);
        if (!ok)
            return std::nullopt;
    }
    const auto number = [&text](int from, int count) { return text.mid(from, count).toInt(); };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

} // namespace

std::optional<QDateTime> date(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (const std::optional<QDateTime> internet = InternetDate::read(*text))
        return internet;
    return siteTime(*text);
}

QString ago(const std::optional<QString>& text, const QDateTime& now)
{
    const std::optional<QDateTime> at = date(text);
    if (!at)
        return QStringLiteral("—");
    const qint64 seconds = std::max<qint64>(0, at->msecsTo(now) / 1000);
    const qint64 minutes = seconds / 60;
    if (minutes < 1)
        return QStringLiteral("just now");
    if (minutes <= 59)
        return QString::number(minutes) + QStringLiteral(" min ago");
    if (minutes <= 2879)
        return QString::number(minutes / 60) + QStringLiteral(" h ago");
    return QString::number(minutes / 1440) + QStringLiteral(" days ago");
}

QList<LeadDTO> newPills(const std::optional<QSet<qint64>>& previous, const QList<LeadDTO>& rows,
                        const QDateTime& now)
{
    QList<LeadDTO> out;
    for (const LeadDTO& row : rows) {
        if (row.contactedAt) // an empty text still says somebody did
            continue;
        if (previous) {
            if (!previous->contains(row.id))
                out.append(row);
            continue;
        }
        const std::optional<QDateTime> at = date(row.receivedAt);
        if (at && at->msecsTo(now) < kFreshFor * 1000)
            out.append(row);
    }
    return out;
}

} // namespace LeadRules
