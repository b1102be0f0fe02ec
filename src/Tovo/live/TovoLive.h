#pragma once

#include "pills/ReplyDTO.h"

#include <QList>
#include <QObject>

// The platform's live feed, as the stage reads it: the buyers' messages in
// the feed's order. Nothing fills it until the live loop arrives.
class TovoLive : public QObject
{
    Q_OBJECT
public:
    static TovoLive& shared();
    explicit TovoLive(QObject* parent = nullptr);

    const QList<ReplyDTO>& replies() const { return m_replies; }
    void setReplies(const QList<ReplyDTO>& replies);

signals:
    void repliesChanged();

private:
    QList<ReplyDTO> m_replies;
};
