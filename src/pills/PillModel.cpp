#include "pills/PillModel.h"

PillModel::PillModel(QObject* parent)
    : QObject(parent)
{}

void PillModel::setContent(const std::optional<PillContent>& content)
{
    if (m_content == content)
        return;
    m_content = content;
    emit contentChanged();
    emit changed();
}

void PillModel::setLast(const std::optional<PillContent>& last)
{
    if (m_last == last)
        return;
    m_last = last;
    emit lastChanged();
    emit changed();
}

void PillModel::setHasLast(bool has)
{
    if (!has)
        setLast(std::nullopt);
    else if (!m_last)
        setLast(PillContent(LensPill{}));
}
