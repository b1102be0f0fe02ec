#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <optional>

// What the update site's version file says.
struct UpdateInfo
{
    QString version;  // shown to people; never empty
    qint64 build = 0; // a date stamp; only this decides what is newer; at least 1
    QString zip;      // path of the release archive on the update site
    QString dmg;      // path of what the browser downloads (the same archive here)
    bool operator==(const UpdateInfo&) const = default;
};

// Whom the updater trusts: the build's own values, handed to it whole so that
// no setting can widen them.
struct UpdateTrust
{
    QString site;      // an https origin: scheme, host and port, no path
    QString publicKey; // base64 of the raw 32-byte Ed25519 key of the releases
};

// The updater's pure rules.
namespace UpdateRules {

inline constexpr double firstLook = 30; // s after start
inline constexpr double period = 86400; // s between good checks
inline constexpr double retry = 3600;   // s at least before the next look
inline constexpr double timeout = 15;   // s for the version file
inline constexpr qint64 maxVersionFile = 64 * 1024;
inline constexpr double pillSeconds = 12;

// The build's trust, and its site.
UpdateTrust buildTrust();
QString site();

// Whether `site` is an https origin with a host and nothing after it.
bool validSite(const QString& site);
// The host that begins the failure sentences.
QString host(const QString& site = UpdateRules::site());

// One hour from now without a last good check; otherwise the later of one
// hour from now and a day after it.
QDateTime nextLook(const std::optional<QDateTime>& last, const QDateTime& now);
// Whether a day has passed since the last good check (or there was none).
bool due(const std::optional<QDateTime>& last, const QDateTime& now);
// Whether `build` is newer than `running`: strictly greater, an equal build is not.
bool newer(qint64 build, qint64 running);

// The version file read strictly; none when a key is missing or mistyped,
// the build is below 1, the version empty or a link leaves the site.
std::optional<UpdateInfo> parse(const QByteArray& data, const QString& site = UpdateRules::site());
// A link on the site: a path that begins with one "/", never climbs and has
// no backslash, as written or percent-decoded; the URL formed keeps the
// site's scheme, host and port.
std::optional<QUrl> url(const QString& value, const QString& site = UpdateRules::site());

// A build number read as a decimal integer (a leading "+" or "-" accepted).
std::optional<qint64> buildNumber(const QString& text);
// The running program's build (0 when unreadable) and version ("—" when none).
qint64 currentBuild();
QString currentVersion();

// The raw 32-byte key of its base64 text; none when not base64 or another length.
std::optional<QByteArray> rawKey(const QString& base64);
// The first ten characters of the key's upper-case hex SHA-256; empty without a usable key.
QString keyId(const QString& publicKey = buildTrust().publicKey);

// What a download must be before it replaces this copy: our bundle id, and
// signed by the releases' key. Without a usable key nothing satisfies it.
struct Requirement
{
    QString identifier;            // the bundle id it must carry
    std::optional<QByteArray> key; // the raw Ed25519 key of the releases

    bool names(const QString& bundleId) const { return bundleId == identifier; }
    // Whether `signature` signs the `size` bytes at `data` with the key.
    bool signedBy(const unsigned char* data, std::size_t size, const QByteArray& signature) const;
    bool signedBy(const QByteArray& data, const QByteArray& signature) const;
};
Requirement requirement(const QString& publicKey = buildTrust().publicKey);

// What is known of an install root.
struct RootFacts
{
    bool bundle = false;   // it holds a valid bundle.json
    bool writable = false; // it and its parent may be written
    bool readOnly = false; // its file system is mounted read-only
};
// Whether the copy may be replaced in place.
bool canReplace(const RootFacts& facts);

} // namespace UpdateRules
