#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The naming and judging rules of the capture code, pure: which application a
// capturing process belongs to, the wing line, whether the microphone really
// reads muted, the camera's guess and a device's display name. Identifiers
// are the applications' own; a Linux process is turned into one of them
// before these rules run.
namespace PrivacyRules {

// Transports of an input device, as four-character codes.
inline constexpr quint32 builtIn = 0x62746c6e;     // 'bltn'
inline constexpr quint32 bluetooth = 0x626c7565;   // 'blue'
inline constexpr quint32 bluetoothLE = 0x626c6561; // 'blea'

// The mute verdict over the judged inputs.
struct Verdict
{
    enum class Kind { live, cantMute, none, muted };
    Kind kind = Kind::none;
    QString name; // live and cantMute: the input's display name

    static Verdict live(const QString& name) { return {Kind::live, name}; }
    static Verdict cantMute(const QString& name) { return {Kind::cantMute, name}; }
    static Verdict none() { return {Kind::none, {}}; }
    static Verdict muted() { return {Kind::muted, {}}; }

    // "live(B)", "none"...
    QString describe() const;
    bool operator==(const Verdict&) const = default;
};

// One judged input: its display name and its mute state (none: unreadable).
struct Input
{
    QString name;
    std::optional<bool> muted;
};

// Identifier prefixes whose processes never count as a microphone user; this
// application's own identifier is the last.
const QStringList& ignored();
// Identifier -> application name.
const QHash<QString, QString>& known();

// The display name of a capturing process, or none when it must not count.
std::optional<QString> appName(const QString& bundleID,
                               const std::optional<QString>& localizedName);
// "Zoom + Chrome +1 · AirPods": the capturing applications and the device.
QString wing(const QStringList& apps, const QString& device);
Verdict verdict(const std::vector<Input>& inputs);
// The camera notice's title, always worded as a guess.
QString cameraLine(const QStringList& micApps, const std::optional<QString>& frontmost);
QString device(const QString& name, quint32 transport);

// The microphone pill turns amber: a Bluetooth input measured at a nominal
// rate above 0 and at most 24 kHz. A rate of 0 was never measured.
bool lowQuality(quint32 transport, double rate);
// The automatic unmute may lift the mute: nobody captures, and no capture was
// recorded or the last one is at least 10 s old.
bool releaseDue(bool capturing, const std::optional<QDateTime>& lastCapture, const QDateTime& now);

// Spaces, tabs and the other Unicode space separators trimmed from both ends;
// line breaks stay.
QString trimHorizontal(const QString& text);

} // namespace PrivacyRules
