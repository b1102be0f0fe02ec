#pragma once

#include <QObject>
#include <QString>

// Tells the views that follow a setting when the standard domain changes
// one of its keys, wherever the change was made.
class DefaultsChanges : public QObject
{
    Q_OBJECT
public:
    static DefaultsChanges& shared();

signals:
    void changed(const QString& key);
};
