#pragma once

#include "Desk/lane/LaneSession.h"

#include <QMap>
#include <QObject>
#include <QString>

// The AI lane, as the stage reads it: its sessions by id. Nothing fills it
// until the lane arrives.
class AILane : public QObject
{
    Q_OBJECT
public:
    static AILane& shared();
    explicit AILane(QObject* parent = nullptr);

    const QMap<QString, LaneSession>& sessions() const { return m_sessions; }
    void setSessions(const QMap<QString, LaneSession>& sessions);

signals:
    void sessionsChanged();

private:
    QMap<QString, LaneSession> m_sessions;
};
