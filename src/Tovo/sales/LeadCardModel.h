#pragma once

#include "pills/LeadDTO.h"

#include <QObject>
#include <QString>

#include <optional>

// The enquiry card's state: the enquiry shown and the outcome sentence of the
// last action. One instance, LeadWindow::shared().model().
class LeadCardModel : public QObject
{
    Q_OBJECT
public:
    explicit LeadCardModel(QObject* parent = nullptr);

    const std::optional<LeadDTO>& lead() const { return m_lead; }
    const std::optional<QString>& note() const { return m_note; }

    void setLead(const std::optional<LeadDTO>& lead);
    void setNote(const std::optional<QString>& note);

signals:
    void leadChanged();
    void noteChanged();
    void changed();

private:
    std::optional<LeadDTO> m_lead;
    std::optional<QString> m_note;
};
