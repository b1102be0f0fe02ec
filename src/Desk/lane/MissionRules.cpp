#include "Desk/lane/MissionRules.h"

#include <QRegularExpression>

namespace MissionRules {

bool ended(const LaneMissionsDTO::Recent& mission)
{
    return mission.status == QStringLiteral("terminee") ||
           mission.status == QStringLiteral("echouee");
}

std::vector<LaneMissionsDTO::Recent> arrivals(const std::optional<QSet<QString>>& previous,
                                              const std::vector<LaneMissionsDTO::Recent>& recent)
{
    std::vector<LaneMissionsDTO::Recent> out;
    if (!previous)
        return out;
    for (const LaneMissionsDTO::Recent& m : recent)
        if (ended(m) && !previous->contains(m.id))
            out.push_back(m);
    return out;
}

QString title(const LaneMissionsDTO::Recent& mission, bool veiled)
{
    const QString t = mission.title ? mission.title->trimmed() : QString();
    if (veiled || t.isEmpty())
        return QStringLiteral("Mission");
    return t;
}

QString status(const std::optional<QString>& status)
{
    if (!status)
        return QStringLiteral("—");
    if (*status == QLatin1String("terminee"))
        return QStringLiteral("done");
    if (*status == QLatin1String("echouee"))
        return QStringLiteral("failed");
    if (*status == QLatin1String("en_cours"))
        return QStringLiteral("running");
    if (*status == QLatin1String("en_attente"))
        return QStringLiteral("queued");
    return *status;
}

std::optional<QString> timeout(const std::optional<QString>& timeoutAt, const QDateTime& now)
{
    if (!timeoutAt)
        return std::nullopt;
    // an internet date and time: date, time, optional fraction, zone
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!form.match(*timeoutAt).hasMatch())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(*timeoutAt, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    const qint64 minutes = now.msecsTo(at) / 60000; // toward zero
    if (minutes < 1)
        return QStringLiteral("past its timeout");
    return QStringLiteral("times out in ") + QString::number(minutes) + QStringLiteral(" min");
}

} // namespace MissionRules
