#pragma once

#include <QString>

#include <variant>

// One session of the AI lane.
struct LaneSession
{
    struct NeedsYou
    {
        QString message; // may be empty
        bool operator==(const NeedsYou&) const = default;
    };
    struct Working
    {
        bool operator==(const Working&) const = default;
    };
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
    QString folder;
    State state = Idle{};

    bool operator==(const LaneSession&) const = default;
};
