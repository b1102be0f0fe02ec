#pragma once

#include <QPointer>

#include <functional>

class QObject;
class TokenAnimation;

// The little hop a symbol makes when its trigger changes: up to 1.2 times
// its size and back, in 0.5 s. `step` redraws.
class SymbolBounce
{
public:
    SymbolBounce(QObject* owner, std::function<void()> step);
    // Starts a hop when `trigger` differs from the last one seen.
    void follow(int trigger);
    double scale() const { return m_scale; }

private:
    QObject* m_owner;
    std::function<void()> m_step;
    int m_trigger = 0;
    double m_scale = 1;
    QPointer<TokenAnimation> m_anim;
};
