#pragma once

#include <QString>

#include <optional>

// A pill of the AI lane.
struct LanePill
{
    QString title;
    QString line;
    QString symbol;              // "hand.raised.fill" marks a session that needs the user
    std::optional<QString> term; // the terminal program the session runs in
    std::optional<QString> link; // a place in the platform's web app, such as "#inbox"

    bool operator==(const LanePill&) const = default;
};
