#include "media/SystemVolume.h"

SystemVolume::SystemVolume(QObject* parent)
    : QObject(parent)
{}

double SystemVolume::rawLevel() const
{
    return readDevice(true).value_or(m_cached);
}

std::optional<double> SystemVolume::readDevice(bool) const
{
    return std::nullopt;
}

bool SystemVolume::setDevice(double)
{
    return false;
}
