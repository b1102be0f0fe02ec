#pragma once

#include <QObject>

#include <memory>

// The desktop's settings that the motion tokens follow: whether animations
// should be reduced, and whether the machine saves power.
class SystemMotion : public QObject
{
    Q_OBJECT
public:
    struct Reading
    {
        bool reduceMotion = false;
        bool lowPower = false;
        bool operator==(const Reading&) const = default;
    };

    // The desktop portal's animation switch and the power profile daemon.
    static std::unique_ptr<SystemMotion> createSystem();

    virtual Reading reading() = 0;
    // Starts delivering readingChanged(); before it the reading is polled only.
    virtual void startObserving() = 0;

signals:
    void readingChanged();

protected:
    explicit SystemMotion(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
