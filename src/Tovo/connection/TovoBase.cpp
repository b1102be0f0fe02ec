#include "Tovo/connection/TovoBase.h"

#include "base/Defaults.h"
#include "base/Env.h"
#include "base/Identity.h"

#include <QUrl>

namespace {

// Deployment values; a settings key of the same name overrides each.
constexpr char kAddressKey[] = "tovo.server.address";
constexpr char kPortKey[] = "tovo.server.port";
constexpr char kLabelKey[] = "tovo.server.label";
constexpr char kDefaultAddress[] = "100.100.64.10";
constexpr char kDefaultLabel[] = "kesh";

} // namespace

std::optional<TovoBase> TovoBase::loopback(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http"))
        return std::nullopt;
    QString host = url.host();
    if (host.isEmpty())
        return std::nullopt;
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("::1"))
        return std::nullopt;
    const int port = url.port(80);
    if (port < 0 || port > 65535)
        return std::nullopt;
    return TovoBase{host, static_cast<quint16>(port), true};
}

TovoBase TovoBase::production()
{
    const Defaults& defaults = Defaults::standard();
    const QString host =
        defaults.string(kAddressKey).value_or(QString::fromLatin1(kDefaultAddress));
    const qint64 port = defaults.integer(kPortKey).value_or(80);
    return TovoBase{host, static_cast<quint16>(port >= 0 && port <= 65535 ? port : 80), false};
}

TovoBase TovoBase::chosen(const std::optional<QString>& override)
{
    if (override) {
        if (const auto base = loopback(*override))
            return *base;
    }
    return production();
}

TovoBase TovoBase::fromEnvironment()
{
    return chosen(Env::value("NOTCH_TOVO_BASE"));
}

QString TovoBase::hostLabel()
{
    return Defaults::standard().string(kLabelKey).value_or(QString::fromLatin1(kDefaultLabel));
}

QString TovoBase::label() const
{
    if (!isLoopback)
        return host;
    return host + QLatin1Char(':') + QString::number(port) + QStringLiteral(" — local test server");
}

QString TovoBase::vaultService() const
{
    const QString service = QString::fromLatin1(Identity::bundleId) + QStringLiteral(".kesh");
    return isLoopback ? service + QStringLiteral(".local-test") : service;
}
