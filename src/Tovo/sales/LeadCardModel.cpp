#include "Tovo/sales/LeadCardModel.h"

LeadCardModel::LeadCardModel(QObject* parent)
    : QObject(parent)
{}

void LeadCardModel::setLead(const std::optional<LeadDTO>& lead)
{
    if (m_lead == lead)
        return;
    m_lead = lead;
    emit leadChanged();
    emit changed();
}

void LeadCardModel::setNote(const std::optional<QString>& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
    emit changed();
}
