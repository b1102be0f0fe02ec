#pragma once

#include "Desk/DeskEvent.h"
#include "Tovo/sales/BuyerSource.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

// Matches and briefs the test sets, and the calls the views made.
class FakeBuyerSource final : public BuyerSource
{
public:
    QHash<QString, BuyerMatch> matches;
    QHash<QString, MeetingBrief> briefs;
    QList<std::pair<QString, std::optional<QString>>> chosen;
    QStringList fetched;

    BuyerMatch match(const QString& eventID) const override
    {
        return matches.value(eventID, BuyerMatch::nobody());
    }
    std::optional<MeetingBrief> brief(const QString& eventID) const override
    {
        const auto it = briefs.constFind(eventID);
        return it == briefs.cend() ? std::nullopt : std::optional(*it);
    }
    void choose(const QString& eventID, const std::optional<QString>& clientId) override
    {
        chosen.append({eventID, clientId});
    }
    void fetchBrief(const DeskEvent& event) override { fetched << event.id; }

    void setMatch(const QString& eventID, const BuyerMatch& match)
    {
        matches.insert(eventID, match);
        emit matchesChanged();
    }
    void setBrief(const QString& eventID, const MeetingBrief& brief)
    {
        briefs.insert(eventID, brief);
        emit briefsChanged();
    }
};
