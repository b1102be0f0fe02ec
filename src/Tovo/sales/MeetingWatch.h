#pragma once

#include "Tovo/sales/BuyerSource.h"

// The meeting watch: which platform buyer each soon meeting is with, and
// that buyer's brief. Until the buyer matcher is built it matches nobody and
// holds no brief, so the views show the "no buyer" case.
class MeetingWatch final : public BuyerSource
{
    Q_OBJECT
public:
    using Brief = MeetingBrief;

    static MeetingWatch& shared();
    explicit MeetingWatch(QObject* parent = nullptr);

    BuyerMatch match(const QString& eventID) const override;
    std::optional<MeetingBrief> brief(const QString& eventID) const override;
    void choose(const QString& eventID, const std::optional<QString>& clientId) override;
    void fetchBrief(const DeskEvent& event) override;
};
