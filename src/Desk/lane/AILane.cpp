#include "Desk/lane/AILane.h"

#include <QCoreApplication>
#include <QPointer>

AILane& AILane::shared()
{
    static QPointer<AILane> instance;
    if (!instance)
        instance = new AILane(QCoreApplication::instance());
    return *instance;
}

AILane::AILane(QObject* parent)
    : QObject(parent)
{}

void AILane::setSessions(const QMap<QString, LaneSession>& sessions)
{
    if (m_sessions == sessions)
        return;
    m_sessions = sessions;
    emit sessionsChanged();
}
