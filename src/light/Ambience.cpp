#include "light/Ambience.h"

Ambience::Ambience(QObject* parent)
    : QObject(parent)
{}

void Ambience::ingest(const QImage&, const QString&)
{
    // palettes come from the artwork reader; the neutral one holds until then
    if (m_palette == Palette{})
        return;
    m_palette = Palette{};
    emit paletteChanged();
}
