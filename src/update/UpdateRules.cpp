#include "update/UpdateRules.h"

#include "base/BundleInfo.h"
#include "base/Identity.h"
#include "base/Json.h"
#include "platform/modules/Crypto.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <limits>

namespace UpdateRules {
namespace {

std::optional<QString> text(const nlohmann::json& doc, const char* key)
{
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> integer(const nlohmann::json& doc, const char* key)
{
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer())
        return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    return it->get<qint64>();
}

// Refused both as written and once decoded: "%2e%2e" or "%5c" in a link is still a climb or a
// backslash to the server that reads the path.
bool climbsOrBackslash(const QString& path)
{
    return path.contains(QStringLiteral("..")) || path.contains(u'\\');
}

} // namespace

UpdateTrust buildTrust()
{
    return {QStringLiteral(OMBRY_UPDATE_SITE), QStringLiteral(OMBRY_UPDATE_KEY)};
}

QString site()
{
    return buildTrust().site;
}

bool validSite(const QString& site)
{
    const QUrl u(site, QUrl::StrictMode);
    return u.isValid() && u.scheme() == u"https" && !u.host().isEmpty() && u.path().isEmpty() &&
           u.userInfo().isEmpty() && !u.hasQuery() && !u.hasFragment();
}

QString host(const QString& site)
{
    return QUrl(site).host();
}

QDateTime nextLook(const std::optional<QDateTime>& last, const QDateTime& now)
{
    const QDateTime soonest = now.addMSecs(qint64(retry * 1000));
    if (!last)
        return soonest;
    return std::max(soonest, last->addMSecs(qint64(period * 1000)));
}

bool due(const std::optional<QDateTime>& last, const QDateTime& now)
{
    return !last || last->msecsTo(now) >= qint64(period * 1000);
}

bool newer(qint64 build, qint64 running)
{
    return build > running;
}

std::optional<UpdateInfo> parse(const QByteArray& data, const QString& site)
{
    const nlohmann::json doc =
        nlohmann::json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
    if (!doc.is_object())
        return std::nullopt;
    const auto version = text(doc, "version");
    const auto build = integer(doc, "build");
    const auto zip = text(doc, "zip");
    const auto dmg = text(doc, "dmg");
    if (!version || !build || !zip || !dmg)
        return std::nullopt;
    if (*build < 1 || version->isEmpty() || !url(*zip, site) || !url(*dmg, site))
        return std::nullopt;
    return UpdateInfo{*version, *build, *zip, *dmg};
}

std::optional<QUrl> url(const QString& value, const QString& site)
{
    if (!value.startsWith(u'/') || value.startsWith(QStringLiteral("//")) ||
        climbsOrBackslash(value))
        return std::nullopt;
    if (!validSite(site))
        return std::nullopt;
    const QUrl origin(site);
    const QUrl formed(site + value, QUrl::StrictMode);
    if (!formed.isValid() || formed.scheme() != origin.scheme() || formed.host() != origin.host() ||
        formed.port(443) != origin.port(443) || !formed.userInfo().isEmpty() ||
        climbsOrBackslash(formed.path(QUrl::FullyDecoded)))
        return std::nullopt;
    return formed;
}

std::optional<qint64> buildNumber(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = QStringView(text).mid(text.startsWith(u'+') ? 1 : 0).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

qint64 currentBuild()
{
    return buildNumber(BundleInfo::build()).value_or(0);
}

QString currentVersion()
{
    const QString v = BundleInfo::version();
    return v.isEmpty() ? QStringLiteral("—") : v;
}

std::optional<QByteArray> rawKey(const QString& base64)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32 || base64.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

QString keyId(const QString& publicKey)
{
    const auto raw = rawKey(publicKey);
    if (!raw)
        return {};
    const QByteArray hex = QCryptographicHash::hash(*raw, QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hex.left(10)).toUpper();
}

bool Requirement::signedBy(const unsigned char* data, std::size_t size,
                           const QByteArray& signature) const
{
    return key && Crypto::ed25519Verify(*key, data, size, signature);
}

bool Requirement::signedBy(const QByteArray& data, const QByteArray& signature) const
{
    return signedBy(reinterpret_cast<const unsigned char*>(data.constData()),
                    std::size_t(data.size()), signature);
}

Requirement requirement(const QString& publicKey)
{
    // the constant, never the running copy's own identifier
    return {QString::fromLatin1(Identity::bundleId), rawKey(publicKey)};
}

bool canReplace(const RootFacts& facts)
{
    return facts.bundle && facts.writable && !facts.readOnly;
}

} // namespace UpdateRules
