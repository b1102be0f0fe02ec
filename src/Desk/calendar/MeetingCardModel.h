#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Which agenda item the Meeting window's card shows.
class MeetingCardModel : public QObject
{
    Q_OBJECT
public:
    explicit MeetingCardModel(QObject* parent = nullptr);

    const std::optional<QString>& eventID() const { return m_eventID; }
    void setEventID(const std::optional<QString>& eventID);

signals:
    void eventIDChanged();

private:
    std::optional<QString> m_eventID; // none at creation
};
