#pragma once

#include "pills/PillModel.h"

#include <QObject>
#include <QPointer>

#include <functional>

// The host of the pill queue: the notch says whether a pill may show now.
class AlertHost
{
public:
    virtual ~AlertHost() = default;
    virtual bool alertCanShow() const = 0;
};

// The one pill queue of the notch. Producers of pills arrive with their own
// features; until then the queue never holds a pill.
class TovoPills : public QObject
{
    Q_OBJECT
public:
    static TovoPills& shared();
    explicit TovoPills(QObject* parent = nullptr);

    AlertHost* host = nullptr;                  // the notch controller, set in its start
    std::function<bool()> notchOpen;
    PillModel band;                             // what the notice band draws from

    bool showing() const { return false; }
    // A pill that waited may show now.
    void hostReady();
    // The host can no longer show alerts.
    void stepBack();
};

// The stage of timed notices.
class StageCenter : public QObject
{
    Q_OBJECT
public:
    static StageCenter& shared();
    explicit StageCenter(QObject* parent = nullptr);
    // Recompute soon; the stage has no sources yet.
    void refresh();
};
