#include "Tovo/health/HealthEndpoints.h"

#include "base/Defaults.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace HealthEndpoints {
namespace {

std::optional<HealthEndpoint> split(const QString& value)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9.-]+):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = form.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    const uint port = match.captured(2).toUInt();
    if (port == 0 || port > 65535)
        return std::nullopt;
    return HealthEndpoint{match.captured(1), static_cast<quint16>(port)};
}

QString setting(const char* key, const char* fallback)
{
    return Defaults::standard().string(QLatin1String(key)).value_or(QString::fromUtf8(fallback));
}

} // namespace

std::optional<HealthEndpoint> internet(const QString& value)
{
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    const auto end = split(value);
    QHostAddress address;
    if (!end || !dotted.match(end->host).hasMatch() || !address.setAddress(end->host) ||
        address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return end;
}

std::optional<HealthEndpoint> dns(const QString& value)
{
    const auto end = split(value);
    if (!end || end->host.startsWith(QLatin1Char('-')) || end->host.startsWith(QLatin1Char('.')))
        return std::nullopt;
    return end;
}

std::optional<HealthEndpoint> configuredInternet()
{
    return internet(setting("health.internet", OMBRY_HEALTH_INTERNET));
}

std::optional<HealthEndpoint> configuredDns()
{
    return dns(setting("health.dns", OMBRY_HEALTH_DNS));
}

} // namespace HealthEndpoints
