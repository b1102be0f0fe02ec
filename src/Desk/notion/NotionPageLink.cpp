#include "Desk/notion/NotionPageLink.h"

#include "base/Defaults.h"

namespace NotionPageLink {

QStringList webDomains()
{
    const QString setting = Defaults::standard()
                                .string(QStringLiteral("desk.notion.domains"))
                                .value_or(QStringLiteral("notion.so,notion.site"));
    QStringList out;
    for (const QString& d : setting.split(u',', Qt::SkipEmptyParts))
        if (const QString t = d.trimmed().toLower(); !t.isEmpty())
            out << t;
    return out;
}

QUrl webRoot()
{
    return QUrl(Defaults::standard()
                    .string(QStringLiteral("desk.notion.web"))
                    .value_or(QStringLiteral("https://www.notion.so/")));
}

QString integrations(const Defaults& settings)
{
    return settings.string(QStringLiteral("desk.notion.integrations"))
        .value_or(QStringLiteral("www.notion.so/profile/integrations"));
}

std::optional<QUrl> app(const QUrl& url, const QStringList& domains)
{
    if (url.scheme() != u"https")
        return std::nullopt;
    const QString host = url.host().toLower();
    const bool notion = std::any_of(domains.begin(), domains.end(), [&](const QString& d) {
        return host == d || host.endsWith(u'.' + d);
    });
    if (!notion)
        return std::nullopt;
    const QString full = url.toString(QUrl::FullyEncoded);
    return QUrl(QStringLiteral("notion://") + full.mid(8), QUrl::StrictMode);
}

} // namespace NotionPageLink
