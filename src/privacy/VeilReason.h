#pragma once

#include <QString>

#include <compare>
#include <set>

// Why the veil masks names and amounts, in the order of the cases. Equal and
// hashed by case and payload.
struct VeilReason
{
    enum class Kind {
        manual,           // the hand veil
        mirroring,        // a display mirrors this screen
        reconfiguring,    // the displays are changing
        untrustedDisplay, // an external display: `id` and `name`
        camera,
        meetingMic, // a meeting app holds the microphone: `app`
        screenWatcher,
        recorder, // an app that can record the screen: `app`
        buyerMeeting,
        locked,
        agentAtWork,
    };

    Kind kind = Kind::manual;
    QString id;   // untrustedDisplay: vendor, model and serial joined by "-"
    QString name; // untrustedDisplay: the screen's name
    QString app;  // meetingMic, recorder

    static VeilReason manual() { return {Kind::manual}; }
    static VeilReason mirroring() { return {Kind::mirroring}; }
    static VeilReason reconfiguring() { return {Kind::reconfiguring}; }
    static VeilReason untrustedDisplay(const QString& id, const QString& name)
    {
        return {Kind::untrustedDisplay, id, name};
    }
    static VeilReason camera() { return {Kind::camera}; }
    static VeilReason meetingMic(const QString& app) { return {Kind::meetingMic, {}, {}, app}; }
    static VeilReason screenWatcher() { return {Kind::screenWatcher}; }
    static VeilReason recorder(const QString& app) { return {Kind::recorder, {}, {}, app}; }
    static VeilReason buyerMeeting() { return {Kind::buyerMeeting}; }
    static VeilReason locked() { return {Kind::locked}; }
    static VeilReason agentAtWork() { return {Kind::agentAtWork}; }

    // The user-facing sentence.
    QString sentence() const;
    // The case and its payload, for logs and self-test details: "meetingMic(Zoom)".
    QString describe() const;

    bool operator==(const VeilReason&) const = default;
    // A set's order only (by case, then payload); lists of reasons are sorted
    // by sentence, see VeilRules::sorted.
    std::strong_ordering operator<=>(const VeilReason& other) const;
};

size_t qHash(const VeilReason& reason, size_t seed = 0);

using VeilReasons = std::set<VeilReason>;
