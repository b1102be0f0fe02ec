#pragma once

#include <QString>

#include <optional>

// One ready-to-send reply the assistant drafted.
struct ReplyDraft
{
    QString text;
    bool usable = true;            // false: it holds a figure the server cannot fill
    std::optional<QString> reason; // why it is not usable
    bool operator==(const ReplyDraft&) const = default;
};
