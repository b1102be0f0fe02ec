#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One to-do of the Desk's list.
struct DeskTodo
{
    QString id;
    QString text;
    bool done = false;
    QDateTime at;                    // when it was added
    std::optional<QDateTime> doneAt; // when it was ticked off; none while open

    bool operator==(const DeskTodo&) const = default;
};
