#include "Desk/audio/HoldRules.h"

namespace HoldRules {

bool State::window(double music, double speech, double dt)
{
    if (music >= 0.5 && speech < 0.5) {
        m_music += dt;
        m_voice = 0;
        return false;
    }
    if (music < 0.3 && speech >= 0.7) {
        m_voice += dt;
        if (m_music >= musicNeeded && m_voice >= voiceNeeded) {
            m_music = 0;
            m_voice = 0;
            return true;
        }
        return false;
    }
    // both at once, or neither: the voice run breaks
    m_voice = 0;
    return false;
}

} // namespace HoldRules
