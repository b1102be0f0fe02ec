#include "pills/PillModel.h"

PillModel::PillModel(QObject* parent)
    : QObject(parent)
{}

void PillModel::setHasLast(bool has)
{
    if (m_hasLast == has)
        return;
    m_hasLast = has;
    emit lastChanged();
}
