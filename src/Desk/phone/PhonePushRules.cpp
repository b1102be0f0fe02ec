#include "Desk/phone/PhonePushRules.h"

#include "Desk/phone/PushJson.h"
#include "base/Graphemes.h"

namespace PhonePushRules {
namespace {

constexpr int kCodeBytes = 10;

bool oneLabel(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QString code(const QByteArray& bytes)
{
    if (bytes.size() < kCodeBytes)
        return {};
    QString out;
    for (int i = 0; i < kCodeBytes; ++i) {
        if (i == 5)
            out += u'-';
        out += QLatin1Char(alphabet[quint8(bytes.at(i)) & 0x1f]);
    }
    return out;
}

const PushHosts& pushHosts()
{
    static const PushHosts hosts{
        .exact = {QStringLiteral("fcm.googleapis.com"), QStringLiteral("web.push.apple.com"),
                  QStringLiteral("updates.push.services.mozilla.com"),
                  QStringLiteral("push.services.mozilla.com")},
        .windowsSuffix = QStringLiteral(".notify.windows.com"),
    };
    return hosts;
}

bool pushHostOK(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.port() != -1)
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    const PushHosts& hosts = pushHosts();
    if (hosts.exact.contains(host))
        return true;
    return host.endsWith(hosts.windowsSuffix) &&
           oneLabel(host.left(host.size() - hosts.windowsSuffix.size()));
}

QByteArray payload(const QString& title, const QString& body, const QString& tag,
                   const QDateTime& at)
{
    return PushJson::object({
        {QStringLiteral("at"), at.toMSecsSinceEpoch()},
        {QStringLiteral("body"), Graphemes::first(body, 300)},
        {QStringLiteral("tag"), Graphemes::first(tag, 40)},
        {QStringLiteral("title"), Graphemes::first(title, 120)},
    });
}

} // namespace PhonePushRules
