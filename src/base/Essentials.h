#pragma once

#include <QObject>
#include <QString>

class Defaults;

// The essential switches: each is on until the user turns it off.
namespace Essentials {
// A key never written, or holding no Bool, reads true.
bool flag(const QString& key);
// The same, read from the given settings.
bool flag(const Defaults& settings, const QString& key);
// Stores a switch in the standard settings and tells the views that follow it.
void setFlag(const QString& key, bool on);

// Announces every change made through setFlag, so that a view showing a
// switch ("music.on", "calls.on") redraws whoever turned it.
class Flags : public QObject
{
    Q_OBJECT
public:
    static Flags& shared();
    using QObject::QObject;

signals:
    void flagChanged(const QString& key);
};
} // namespace Essentials
