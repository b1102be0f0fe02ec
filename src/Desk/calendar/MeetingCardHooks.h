#pragma once

#include "Desk/DeskEvent.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

// What the Calendar window and the meeting card learn of the platform's
// buyers. The platform lives above the Desk, so the platform's setup fills
// these; an empty hook means no buyer.
struct MeetingCardHooks
{
    // The card's buyer widget for a calendar event, masked when `veiled`.
    std::function<QWidget*(const DeskEvent& event, bool veiled)> buyerBlock;
    // An agenda row's badge: the event has a buyer or candidates.
    std::function<bool(const QString& eventID)> hasBuyer;
    // The card opened on an event in a mode that keeps the platform: reads its brief.
    std::function<void(const DeskEvent& event)> shown;
    // The platform's switch: the promise sentence and the card's buyer part.
    std::function<bool()> tovoOn;
    // Calls `changed` while `context` lives whenever the matched buyers change.
    std::function<void(QObject* context, std::function<void()> changed)> buyersChanged;

    static MeetingCardHooks& shared();
};
