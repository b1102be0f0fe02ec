#include "Tovo/sales/OnDemandModel.h"

OnDemandModel::OnDemandModel(TovoHub& hub, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
{}

void OnDemandModel::setNote(const std::optional<QString>& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
    emit changed();
}

void OnDemandModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
    emit changed();
}
