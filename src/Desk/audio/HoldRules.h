#pragma once

// When a voice has replaced the hold music: at least 15 s of music heard in
// one watch, then 2.5 s of voice without a break.
namespace HoldRules {

class State
{
public:
    static constexpr double musicNeeded = 15;  // s
    static constexpr double voiceNeeded = 2.5; // s

    State() = default;

    // One classification window of `dt` seconds with the music and speech
    // confidences (0…1); true when someone picked up, which starts afresh.
    bool window(double music, double speech, double dt);

    double music() const { return m_music; }
    double voice() const { return m_voice; }
    bool operator==(const State&) const = default;

private:
    double m_music = 0; // s of music heard in this watch
    double m_voice = 0; // s of voice without a break
};

} // namespace HoldRules
