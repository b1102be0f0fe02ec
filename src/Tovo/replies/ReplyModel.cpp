#include "Tovo/replies/ReplyModel.h"

ReplyModel::ReplyModel(QObject* parent)
    : QObject(parent)
{}

void ReplyModel::setReply(const std::optional<ReplyDTO>& reply)
{
    if (m_reply == reply)
        return;
    m_reply = reply;
    emit replyChanged();
    emit changed();
}

void ReplyModel::setError(const std::optional<QString>& error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
    emit changed();
}

void ReplyModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
    emit changed();
}
