#pragma once

#include "base/ServerMoney.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The record a reply pill carries. Decoded, with who(), by the live feed's
// records in Tovo/connection/RepliesDTO.cpp.
// One buyer message received on WhatsApp; its id is its identity.
struct ReplyDTO
{
    struct File // the buyer's payment file matched to the number
    {
        std::optional<ServerMoney> overdueAmount;
        std::optional<qint64> daysLate;
        std::optional<qint64> count; // overdue payments in the file

        static File read(const nlohmann::ordered_json& object);
        bool operator==(const File&) const = default;
    };

    QString id;
    std::optional<QString> at;   // as the server writes it
    std::optional<QString> type; // "text", or an attachment kind
    std::optional<QString> text;
    std::optional<QString> clientId;
    std::optional<QString> client;     // the buyer's name on the platform
    std::optional<QString> senderName; // the name given on WhatsApp
    std::optional<QString> unitName;
    std::optional<File> file;
    std::optional<QString> windowEndsAt; // end of the free reply window; absent when none is open
    std::optional<bool> done;
    std::optional<QString> clearedBy;

    // The name to show: client, else senderName, the first that holds more
    // than spaces and tabs, returned as sent.
    std::optional<QString> who() const;

    static ReplyDTO read(const nlohmann::ordered_json& object);
    bool operator==(const ReplyDTO&) const = default;
};
