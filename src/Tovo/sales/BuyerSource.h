#pragma once

#include "Tovo/sales/BuyerMatch.h"

#include <QObject>
#include <QString>

#include <optional>

struct DeskEvent;

// The meeting watch as the buyer views read it: the buyer matched to each
// soon meeting, the brief of that buyer, and the user's corrections.
class BuyerSource : public QObject
{
    Q_OBJECT
public:
    // The match kept for the event; nobody when none is kept.
    virtual BuyerMatch match(const QString& eventID) const = 0;
    // The event's brief; none before one was asked for.
    virtual std::optional<MeetingBrief> brief(const QString& eventID) const = 0;
    // The user's answer: a candidate's client id, or none for "no buyer".
    virtual void choose(const QString& eventID, const std::optional<QString>& clientId) = 0;
    // Reads the brief of the event's buyer when the match is one; the answer
    // arrives in brief().
    virtual void fetchBrief(const DeskEvent& event) = 0;

signals:
    void matchesChanged();
    void briefsChanged();

protected:
    explicit BuyerSource(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
