#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

// The desktop's drag-and-drop selection: how many times a drag source took
// it (its change count, as a pasteboard has one) and the types the present
// drag offers, once they could be read. Nothing here ever waits on the
// window system.
class DragWatch : public QObject
{
    Q_OBJECT
public:
    // XFixes selection notices on a connection the process's drag watches
    // share, when the X server has them; otherwise a watch that never changes.
    static std::unique_ptr<DragWatch> createSystem();

    virtual int changeCount() const = 0;
    // The types of the drag whose source took the selection last; none while
    // they are being read, and none when that source does not tell them to a
    // window that is not its drop target.
    virtual std::optional<QStringList> types() const = 0;
    // "xfixes" or "unavailable".
    virtual QString backend() const = 0;

signals:
    void changed();

protected:
    explicit DragWatch(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
