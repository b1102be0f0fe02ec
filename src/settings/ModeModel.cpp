#include "settings/ModeModel.h"

#include "base/Defaults.h"
#include "settings/ModeHooks.h"

#include <QCoreApplication>
#include <QPointer>

ModeModel& ModeModel::shared()
{
    static QPointer<ModeModel> instance;
    if (!instance)
        instance = new ModeModel(QCoreApplication::instance());
    return *instance;
}

ModeModel::ModeModel(QObject* parent)
    : QObject(parent)
    , m_mode(OmbryModes::current())
{}

void ModeModel::set(OmbryMode mode)
{
    if (m_mode == mode)
        return;
    const OmbryMode old = m_mode;
    OmbryModes::setCurrent(mode);
    Defaults::standard().set(QStringLiteral("ombry.mode"), OmbryModes::toRaw(mode));
    m_mode = mode;
    emit modeChanged();
    ModeHooks::changed(old, mode);
}
