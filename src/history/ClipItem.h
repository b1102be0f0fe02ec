#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One copied text of the clipboard history.
struct ClipItem
{
    QUuid id;     // new for every recorded copy
    QString text; // as the clipboard gave it, untrimmed
    QDateTime at; // when the poll saw the change
    QString app;  // the program that offered it; empty when none is known

    bool operator==(const ClipItem&) const = default;
};
