#pragma once

#include <QList>
#include <QString>

// One process that captures sound from a microphone.
struct MicUser
{
    qint32 pid = 0;         // 0 when the stream does not tell
    QString bundleID;       // the rules' identifier of the application, or its first Linux key
    QString name;           // the application's display name
    QList<quint32> devices; // the inputs it records from
    bool operator==(const MicUser&) const = default;
};

// One microphone input of the sound server.
struct InputInfo
{
    quint32 id = 0;        // the source's index
    QString uid;           // its persistent name, "dev-" + id when it has none
    QString name;          // its description; empty when unreadable
    quint32 transport = 0; // PrivacyRules' codes: built-in, Bluetooth, Bluetooth LE; 0 otherwise
    double rate = 0;       // Hz; 0 when unreadable
    bool running = false;  // someone records from it
    bool operator==(const InputInfo&) const = default;
};
