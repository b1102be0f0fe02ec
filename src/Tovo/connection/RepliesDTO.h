#pragma once

#include "pills/ReplyDTO.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/replies
struct RepliesDTO
{
    std::optional<bool> configured; // whether the server's message intake is set up
    std::optional<qint64> waiting;
    QList<ReplyDTO> rows; // in the server's order

    static RepliesDTO read(const nlohmann::ordered_json& object);
    static std::optional<RepliesDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const RepliesDTO&) const = default;
};

// GET /api/_notch/replies/<id>/link
struct ReplyLinkDTO
{
    std::optional<QString> replyId;
    std::optional<QString> phone;    // the sender's number
    std::optional<QString> openLink; // opens the conversation, as the server builds it

    static ReplyLinkDTO read(const nlohmann::ordered_json& object);
    static std::optional<ReplyLinkDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const ReplyLinkDTO&) const = default;
};
