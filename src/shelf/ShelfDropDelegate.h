#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class DropFX;
class NotchState;
class QMimeData;

// Turns the panel's drag-and-drop events into calls on the drop effects and
// the notch state. Only local files count: a URI list from a browser or a
// file manager may carry web or remote URLs, and those neither validate a
// drag nor reach the shelf. Drops are taken in the full mode only.
class ShelfDropDelegate
{
public:
    // What one drag event says: where it is, in panel points, and what it carries.
    struct Info
    {
        QPointF location;
        QList<QUrl> urls;
        QStringList formats;
        static Info from(const QPointF& location, const QMimeData* data);
    };
    enum class Proposal { copy, forbidden };

    ShelfDropDelegate(NotchState* state, DropFX* fx);

    bool validateDrop(const Info& info) const;
    void dropEntered(const Info& info);
    Proposal dropUpdated(const Info& info);
    void dropExited(const Info& info);
    bool performDrop(const Info& info);

    // The drop's local files, in its order.
    static QList<QUrl> fileURLs(const Info& info);

private:
    bool full() const;
    bool onShelf() const;

    QPointer<NotchState> m_state;
    QPointer<DropFX> m_fx;
};
