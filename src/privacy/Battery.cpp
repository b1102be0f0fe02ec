#include "privacy/Battery.h"

Battery::Battery(QObject* parent)
    : QObject(parent)
{}
