#include "Desk/calendar/MeetingCardModel.h"

MeetingCardModel::MeetingCardModel(QObject* parent)
    : QObject(parent)
{}

void MeetingCardModel::setEventID(const std::optional<QString>& eventID)
{
    if (m_eventID == eventID)
        return;
    m_eventID = eventID;
    emit eventIDChanged();
}
