#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One desk timer: counting down to `end`, or paused with what was left.
struct DeskTimer
{
    QString id;
    QString label;
    QDateTime start;
    QDateTime end;
    std::optional<double> pausedLeft; // s left while paused; none while running

    bool operator==(const DeskTimer&) const = default;
};
