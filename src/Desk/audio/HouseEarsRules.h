#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <set>

// Which house sounds a classifier's labels name, and the gate that keeps a
// sound from being said over and over.
namespace HouseEarsRules {

// In order of precedence.
enum class Event { doorbell, knock, baby, alarm };
QString toRaw(Event event);
std::optional<Event> fromRaw(const QString& raw);

std::optional<Event> event(const QString& label);

// One listening session's memory: how many windows in a row heard each
// sound, and when each was last said.
class Gate
{
public:
    // One analysis window: the sound to say now, at most one.
    std::optional<Event> window(const std::set<Event>& heard, const QDateTime& at);

private:
    std::map<Event, int> m_streak;
    std::map<Event, QDateTime> m_said;
};

} // namespace HouseEarsRules

// The gate of one session, shared with the watch's worker thread.
struct GateBox
{
    std::mutex lock;
    HouseEarsRules::Gate gate;
};
