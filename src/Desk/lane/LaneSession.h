#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// One Claude Code session as the AI lane knows it, identified by `id`.
struct LaneSession
{
    struct NeedsYou
    {
        QString message; // what Claude Code waits for
        bool operator==(const NeedsYou&) const = default;
    };
    struct Working
    {
        bool operator==(const Working&) const = default;
    };
    // Finished while the user looked elsewhere: a mark until that terminal
    // comes to the front.
    struct Done
    {
        bool operator==(const Done&) const = default;
    };
    struct Idle
    {
        bool operator==(const Idle&) const = default;
    };
    using State = std::variant<NeedsYou, Working, Done, Idle>;

    QString id;
    QString folder;                  // the last component of the latest working folder
    State state = Idle{};            // what the session does now
    std::optional<QString> term;     // the terminal program, as TERM_PROGRAM names it
    QDateTime since;                 // when the current state began
    std::optional<QString> lastTool; // the latest tool since the last prompt
    QDateTime last;                  // the newest event time seen

    bool operator==(const LaneSession&) const = default;
};
