#pragma once

#include "pills/NotePill.h"
#include "pills/StageItem.h"
#include "privacy/MicUser.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the watch reads and pokes; shared() fills every member with the real
// sensors, mute, mirror, call bar, pill queue and stage.
struct PrivacyWatchServices
{
    std::function<QList<MicUser>()> micUsers;
    std::function<QList<InputInfo>()> inputsInUse;
    std::function<bool()> cameraOn;
    std::function<bool()> muteHeld; // this system keeps inputs muted
    std::function<bool()> muted;    // held and judged muted
    std::function<void()> muteChanged;
    std::function<bool()> callsOn;
    std::function<void(const QList<MicUser>&)> callBar;
    std::function<void(const NotePill&, double seconds)> offer;
    std::function<void(const QString& id)> withdraw; // a pill whose state has ended
    std::function<bool()> mirrorRunning;
    std::function<void(const QString& reason)> mirrorStop;
    std::function<std::optional<QString>()> frontmost;    // the front application's name
    std::function<std::optional<QString>()> cameraHolder; // the process holding the camera
    std::function<void()> veilSoon;
    std::function<void()> stageRefresh;
};

// The switchboard between the capture sensors and what reacts to capture:
// the veil, the mute, the call bar and the journal hear of every change; a
// new microphone user or a camera coming on raises a pill, and a call stops
// the camera mirror. It is also the stage's "privacy" source.
class PrivacyWatch
{
public:
    static PrivacyWatch& shared();
    explicit PrivacyWatch(PrivacyWatchServices services);

    // The hook, the stage source, the sensors, then the mute's restore.
    void start();
    // The sensors' change hook.
    void changed();
    // The "mic.on" pill naming every application given.
    NotePill wingPill(const QStringList& apps) const;
    // The "privacy" stage source.
    QList<StageItem> items() const;

    // Told after every change whether an app uses the microphone (a call);
    // the Desk's setup hands it to the journal.
    std::function<void(bool active)> onCallState;

private:
    QStringList apps() const;

    PrivacyWatchServices m_services;
    QSet<QString> m_shownApps; // the microphone pill rose for these in this capture
    bool m_camera = false;     // the camera at the previous change
};
