#pragma once

#include <QList>
#include <QString>

// One choice of a picker: the id it stands for and the name it shows.
struct PickOption
{
    QString id;
    QString name;
    bool operator==(const PickOption&) const = default;
};

using PickOptions = QList<PickOption>;
