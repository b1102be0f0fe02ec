#include "pills/StageModel.h"

StageModel::StageModel(QObject* parent)
    : QObject(parent)
{}

void StageModel::setItems(const QList<StageItem>& items)
{
    if (m_items == items)
        return;
    m_items = items;
    emit itemsChanged();
}

void StageModel::setFocus(int focus)
{
    if (m_focus == focus)
        return;
    m_focus = focus;
    emit focusChanged();
}

void StageModel::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    m_muted = muted;
    emit mutedChanged();
}
