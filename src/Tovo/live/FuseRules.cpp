#include "Tovo/live/FuseRules.h"

#include <algorithm>

namespace FuseRules {
namespace {

constexpr double kWindow = 86400; // s, the 24 h of a free reply window

std::optional<QDateTime> read(const QString& text)
{
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime t = QDateTime::fromString(text, format);
        // without an offset Qt reads local time; the server always sends one
        if (t.isValid() && t.timeSpec() != Qt::LocalTime)
            return t.toUTC();
    }
    return std::nullopt;
}

} // namespace

std::optional<Fuse> fuse(const std::optional<QString>& windowEndsAt, const QDateTime& now)
{
    if (!windowEndsAt)
        return std::nullopt;
    const std::optional<QDateTime> end = read(*windowEndsAt);
    if (!end)
        return std::nullopt;
    const double left = now.msecsTo(*end) / 1000.0;
    if (left <= 0)
        return std::nullopt;
    return Fuse{.endsAt = *end, .fraction = std::min(left / kWindow, 1.0), .left = left};
}

QString leftText(const Fuse& fuse)
{
    const qint64 m = qint64(fuse.left / 60);
    if (m < 60)
        return QString::number(std::max<qint64>(m, 1)) + QStringLiteral(" min left");
    return QString::number(m / 60) + QStringLiteral(" h ") + QString::number(m % 60) +
           QStringLiteral(" min left");
}

} // namespace FuseRules
