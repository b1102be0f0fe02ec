#pragma once

#include "pills/ReplyDTO.h"

#include <QObject>
#include <QString>

#include <optional>

// The reply window's state: the message shown, the error line and whether a
// server call of the sheet runs. One instance, ReplyWindow::shared().model().
class ReplyModel : public QObject
{
    Q_OBJECT
public:
    explicit ReplyModel(QObject* parent = nullptr);

    const std::optional<ReplyDTO>& reply() const { return m_reply; }
    const std::optional<QString>& error() const { return m_error; }
    bool busy() const { return m_busy; }

    void setReply(const std::optional<ReplyDTO>& reply);
    void setError(const std::optional<QString>& error);
    void setBusy(bool busy);

signals:
    void replyChanged();
    void errorChanged();
    void busyChanged();
    void changed();

private:
    std::optional<ReplyDTO> m_reply;
    std::optional<QString> m_error;
    bool m_busy = false;
};
