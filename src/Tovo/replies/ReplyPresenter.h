#pragma once

#include "Tovo/connection/RepliesDTO.h"
#include "pills/ReplyDTO.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What the reply sheet, the command line and the self-test say about one
// buyer message: the buyer-file line and the link "Open WhatsApp" opens.
namespace ReplyPresenter {

// The click-to-chat host when the setting holds none: WhatsApp's public short links.
inline constexpr char defaultClickToChatHost[] = "wa.me";
// The setting "tovo.clickToChatHost", read at each use; a value that is no
// plain host name gives the default.
QString clickToChatHost();

// "Overdue $77,000 · 34 days", "Nothing overdue" for the server's 0, or
// "No buyer file matched this number".
QString fileLine(const std::optional<ReplyDTO::File>& file, bool veiled);

// The server's whatsapp: link when an application takes that scheme, else
// the click-to-chat link of the phone's digits, else none. A server link of
// any other scheme is never opened.
std::optional<QUrl> whatsAppURL(const ReplyLinkDTO& link,
                                const std::function<bool(const QUrl&)>& has,
                                const QString& host = clickToChatHost());

// Whether the desktop names an application for the URL's scheme
// (`xdg-mime query default x-scheme-handler/<scheme>`); false without an answer.
bool desktopHas(const QUrl& url);

} // namespace ReplyPresenter
