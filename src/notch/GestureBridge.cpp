#include "notch/GestureBridge.h"

GestureBridge::GestureBridge(QObject* parent)
    : QObject(parent)
{}

void GestureBridge::drag(double translationY)
{
    double movement = translationY;
    if (!m_lastY) {
        if (onRailBegan)
            onRailBegan();
    } else {
        movement = translationY - *m_lastY;
    }
    if (onRailMoved)
        onRailMoved(movement);
    m_lastY = translationY;
}

void GestureBridge::dragEnded(double translationY, double predictedEndTranslationY)
{
    if (!m_lastY)
        return; // a drag that never moved ends nothing
    m_lastY.reset();
    if (onRailEnded)
        onRailEnded(4 * (predictedEndTranslationY - translationY));
}
