#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

class Defaults;

// Notion's web addresses and the link of its desktop application.
namespace NotionPageLink {

// Notion's workspace and public-site domains ("desk.notion.domains", a
// comma-separated string setting).
QStringList webDomains();
// The web root a page address is built on when an answer has none
// ("desk.notion.web").
QUrl webRoot();

// The page that lists the user's integrations, as the user would type it:
// "www.notion.so/profile/integrations" unless "desk.notion.integrations" says otherwise.
QString integrations(const Defaults& settings);

// "notion://" + the address after "https://", for an https address on one of
// the domains or a sub-domain of one; nothing for any other address.
std::optional<QUrl> app(const QUrl& url, const QStringList& domains);
inline std::optional<QUrl> app(const QUrl& url)
{
    return app(url, webDomains());
}

} // namespace NotionPageLink
