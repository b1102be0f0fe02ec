#pragma once

#include "platform/x11/PointerWatch.h"

// A pointer the test moves and presses.
class FakePointerWatch final : public PointerWatch
{
public:
    QPointF at;
    int buttons = 0;

    QPointF position() const override { return at; }
    int pressedButtons() const override { return buttons; }
    QString backend() const override { return QStringLiteral("fake"); }
    void move(const QPointF& p, double dy = 0)
    {
        at = p;
        emit changed(Change::moved, p, dy);
    }
};
