#pragma once

#include "ui/MT.h"

#include <QWidget>

#include <optional>

class SPicker;
class SSwitch;
struct PageFace;

// The page of the system as a whole: opening at login, the open delay, the
// song-change peek, the motion temperament, the global keys, the agent veil
// (only where TOVO runs) and the way to the Advanced page.
class GeneralPage : public QWidget
{
    Q_OBJECT
public:
    // `tovoOn` none: the Tovo switch of this run.
    explicit GeneralPage(const PageFace& face, std::optional<bool> tovoOn = std::nullopt,
                         QWidget* parent = nullptr);

    // Registers or removes the login entry, then shows what the desktop
    // will really do, so a failure falls back to the former position.
    void setLogin(bool on);
    bool login() const { return m_login; }
    void setOpenDelay(double seconds);
    void setTemperament(MT::Temperament t);
    void setAgentVeil(bool on);

    SSwitch* loginSwitch() const { return m_loginSwitch; }
    SPicker* openDelayPicker() const { return m_delay; }
    SPicker* temperamentPicker() const { return m_temperament; }
    // None while the Tovo switch is off.
    QWidget* privacyCard() const { return m_privacy; }

private:
    bool m_login = false;
    MT::Temperament m_temperamentValue = MT::Temperament::lively;
    double m_openDelay = 0.15;
    SSwitch* m_loginSwitch = nullptr;
    SPicker* m_delay = nullptr;
    SPicker* m_temperament = nullptr;
    QWidget* m_privacy = nullptr;
};
