#include "Tovo/connection/KeshRoutes.h"

#include "Tovo/connection/KeshClient.h"

namespace {

std::optional<QString> replyPath(const QString& id, const char* tail)
{
    const QString segment = KeshClient::segment(id);
    if (segment.isEmpty())
        return std::nullopt;
    return QLatin1String(KeshRoutes::replies) + QLatin1Char('/') + segment + QLatin1String(tail);
}

QString leadPath(qint64 number, const char* tail)
{
    return QLatin1String(KeshRoutes::leads) + QLatin1Char('/') + QString::number(number) +
           QLatin1String(tail);
}

} // namespace

bool KeshRoutes::notchRoute(const QString& path)
{
    return path.startsWith(QLatin1String("/api/"));
}

std::optional<QString> KeshRoutes::replyDone(const QString& id)
{
    return replyPath(id, "/done");
}

std::optional<QString> KeshRoutes::replyLink(const QString& id)
{
    return replyPath(id, "/link");
}

QString KeshRoutes::leadLink(qint64 number)
{
    return leadPath(number, "/link");
}

QString KeshRoutes::leadOpened(qint64 number)
{
    return leadPath(number, "/opened");
}

QString KeshRoutes::leadContacted(qint64 number)
{
    return leadPath(number, "/contacted");
}

std::optional<QString> KeshRoutes::mission(const QString& id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return std::nullopt;
    // unreserved characters stay; "/", "?", "#" and "%" become %XX
    return QLatin1String(missions) + QLatin1Char('/') +
           QString::fromLatin1(id.toUtf8().toPercentEncoding());
}

QString KeshRoutes::eventsSince(std::optional<qint64> cursor)
{
    if (!cursor)
        return QLatin1String(events);
    return QLatin1String(events) + QStringLiteral("?since=") + QString::number(*cursor);
}
