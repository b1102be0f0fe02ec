#pragma once

#include <QObject>
#include <QPointF>

#include <memory>

// The pointer over the whole desktop, whichever window it is over: where it
// is, its raw vertical movement (which goes on at the screen's top edge, where
// the position stops) and the buttons held.
class PointerWatch : public QObject
{
    Q_OBJECT
public:
    enum class Change { moved, leftDown, leftUp };

    // XInput2 raw events on the root window when the X server has them;
    // otherwise a poll of the cursor position, which sees no buttons. The
    // process's watches all follow one.
    static std::unique_ptr<PointerWatch> createSystem();

    // The pointer in global logical pixels.
    virtual QPointF position() const = 0;
    // The mouse buttons held now (Qt::MouseButtons bits); 0 when unknown.
    virtual int pressedButtons() const = 0;
    // "xinput2", "poll" or "unavailable".
    virtual QString backend() const = 0;

signals:
    // `dy` is the raw vertical movement, negative upwards; 0 when unknown.
    void changed(PointerWatch::Change change, const QPointF& global, double dy);

protected:
    explicit PointerWatch(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
