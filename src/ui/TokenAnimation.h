#pragma once

#include "ui/MT.h"

#include <QAbstractAnimation>

#include <functional>

// Runs one motion token from 0 to 1: a timing curve on Qt's easing curves, a
// spring on the engine's closed form. Pass the token through MT::anim first;
// its speed (1 / slow motion) stretches the run, and `delay` waits before it.
class TokenAnimation : public QAbstractAnimation
{
    Q_OBJECT
public:
    TokenAnimation(const MT::Anim& token, double delay, QObject* parent = nullptr);

    // Starts `token` (already through MT::anim) after `delay` seconds of the
    // token's own time, calling `onValue` with each value while `owner` lives;
    // the animation belongs to `owner` and deletes itself when done.
    static TokenAnimation* run(const MT::Anim& token, double delay, QObject* owner,
                               std::function<void(double)> onValue);

    int duration() const override { return m_durationMs; }
    double value() const { return m_value; }

    // The token's value after `seconds` of its own time; pure.
    static double valueAt(const MT::Anim& token, double seconds);
    // How long the token runs before it rests, seconds of its own time.
    static double settleTime(const MT::Anim& token);

signals:
    void valueChanged(double value);

protected:
    void updateCurrentTime(int ms) override;

private:
    MT::Anim m_token;
    double m_delay = 0; // seconds of real time
    int m_durationMs = 0;
    double m_value = 0;
};
