#include "Tovo/connection/RepliesDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

namespace {

// Line breaks count as content: only spaces and tabs are blank here.
bool holdsName(const std::optional<QString>& text)
{
    if (!text)
        return false;
    return std::any_of(text->begin(), text->end(),
                       [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

} // namespace

std::optional<QString> ReplyDTO::who() const
{
    if (holdsName(client))
        return client;
    if (holdsName(senderName))
        return senderName;
    return std::nullopt;
}

ReplyDTO::File ReplyDTO::File::read(const Json& o)
{
    return {optional<ServerMoney>(o, "overdueAmount"), optional<qint64>(o, "daysLate"),
            optional<qint64>(o, "count")};
}

ReplyDTO ReplyDTO::read(const Json& o)
{
    return {required<QString>(o, "id"),         optional<QString>(o, "at"),
            optional<QString>(o, "type"),       optional<QString>(o, "text"),
            optional<QString>(o, "clientId"),   optional<QString>(o, "client"),
            optional<QString>(o, "senderName"), optional<QString>(o, "unitName"),
            optional<File>(o, "file"),          optional<QString>(o, "windowEndsAt"),
            optional<bool>(o, "done"),          optional<QString>(o, "clearedBy")};
}

RepliesDTO RepliesDTO::read(const Json& o)
{
    return {optional<bool>(o, "configured"), optional<qint64>(o, "waiting"),
            required<QList<ReplyDTO>>(o, "rows")};
}

std::optional<RepliesDTO> RepliesDTO::fromJson(const Json& value)
{
    return decode<RepliesDTO>(value);
}

ReplyLinkDTO ReplyLinkDTO::read(const Json& o)
{
    return {optional<QString>(o, "replyId"), optional<QString>(o, "phone"),
            optional<QString>(o, "openLink")};
}

std::optional<ReplyLinkDTO> ReplyLinkDTO::fromJson(const Json& value)
{
    return decode<ReplyLinkDTO>(value);
}
