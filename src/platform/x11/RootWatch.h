#pragma once

#include <QObject>

// Tells when the window manager's list of windows or its active window
// changes: property changes of the root window, selected once for this
// client alongside what the toolkit already selects there.
class RootWatch : public QObject
{
    Q_OBJECT
public:
    // Null without an X connection.
    static RootWatch* shared();

signals:
    void stackingChanged(); // the stacking list or the active window

protected:
    using QObject::QObject;
};
