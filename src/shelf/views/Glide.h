#pragma once

#include "ui/MT.h"

#include <QPointer>

#include <functional>
#include <optional>

class QObject;
class TokenAnimation;

// One number of a view that follows its target along a motion token. A new
// target starts from where the number stands, so a change in the middle of
// a run never jumps.
class Glide
{
public:
    // `owner` holds the run and ends it with itself; `step` redraws.
    Glide(QObject* owner, double value, std::function<void()> step);

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool running() const;
    // The token after MT::anim; none jumps there at once.
    void set(double target, const std::optional<MT::Anim>& token);

private:
    QObject* m_owner;
    std::function<void()> m_step;
    double m_value;
    double m_from;
    double m_to;
    QPointer<TokenAnimation> m_anim;
};
