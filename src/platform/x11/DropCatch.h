#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRegion>
#include <QUrl>

#include <functional>
#include <memory>

class QWindow;

// An invisible window of its own, kept just above a panel, that takes the
// desktop's file drags over an area the panel is about to cover. A drag
// source looks for its drop target only under the pointer and only when the
// pointer moves: a panel that grows under a pointer that has stopped is never
// asked, and the drop then falls on nothing. The catch is there first.
class DropCatch : public QObject
{
    Q_OBJECT
public:
    // The X11 catch when the application runs on xcb; otherwise one that
    // never shows.
    static std::unique_ptr<DropCatch> create(QWindow* panel);

    // One moment of a drag over the catch: where, in the panel's own logical
    // coordinates, and the URLs it carries.
    struct Drag
    {
        QPointF at;
        QList<QUrl> urls;
    };

    // Asked at each position once the drag's URLs are known: true when the
    // drag is taken there. A drag offering no URL is never asked nor taken.
    std::function<bool(const Drag& drag)> over;
    // The drag left the catch, or its source gave up, after it was asked.
    std::function<void()> left;
    // The drop on a drag that was taken: true when it landed.
    std::function<bool(const Drag& drag)> dropped;

    // The area, in the panel's logical coordinates; an empty one withdraws the
    // window. Messages of a drag still under way are answered after that.
    virtual void setArea(const QRegion& area) = 0;
    // Back just above the panel, after the panel was raised.
    virtual void raise() = 0;
    virtual bool available() const = 0;

protected:
    explicit DropCatch(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
