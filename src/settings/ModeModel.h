#pragma once

#include "settings/ModeRules.h"

#include <QObject>

// The observable holder of the mode, for the views that follow it.
class ModeModel : public QObject
{
    Q_OBJECT
public:
    static ModeModel& shared();
    explicit ModeModel(QObject* parent = nullptr);

    OmbryMode mode() const { return m_mode; }
    // The one way to change the mode: the mode in force first, then the
    // setting, the observers and the hooks.
    void set(OmbryMode mode);

signals:
    void modeChanged();

private:
    OmbryMode m_mode;
};
