#include "Tovo/live/TovoLive.h"

#include <QCoreApplication>
#include <QPointer>

TovoLive& TovoLive::shared()
{
    static QPointer<TovoLive> instance;
    if (!instance)
        instance = new TovoLive(QCoreApplication::instance());
    return *instance;
}

TovoLive::TovoLive(QObject* parent)
    : QObject(parent)
{}

void TovoLive::setReplies(const QList<ReplyDTO>& replies)
{
    if (m_replies == replies)
        return;
    m_replies = replies;
    emit repliesChanged();
}
