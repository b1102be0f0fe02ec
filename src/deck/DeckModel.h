#pragma once

#include "Desk/DeskEvent.h"
#include "Desk/DeskTimer.h"
#include "Tovo/live/PulsePresenter.h"
#include "deck/DeckRules.h"
#include "settings/ModeRules.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimeZone>

#include <functional>
#include <optional>

// Everything the deck reads of the world; shared() fills it with the real
// services, tests with their own.
struct DeckSources
{
    std::function<bool()> veiled;                                   // the veil has a reason
    std::function<std::optional<DeskEvent>(const QDateTime&)> chip; // the calendar chip's event
    std::function<bool()> call;                                     // the call bar has a call
    std::function<std::optional<QDateTime>()> callSince;            // when it began, if known
    std::function<QList<DeskTimer>()> timers;                       // the desk timers
    std::function<PulseBlock(bool veiled, const QDateTime&)> pulse; // the Tovo pulse block
    std::function<bool()> tovoOn;                                   // the "tovo.on" switch
    std::function<bool()> muted;                                    // the stage's mute
    std::function<OmbryMode()> mode;                                // the app mode in force
    std::function<QDateTime()> now;                                 // the wall clock
    std::function<QTimeZone()> zone;                                // the user's zone
};

// Which card the open notch shows. Nothing of it is saved: the pick and the
// Tovo day last until the app quits.
class DeckModel : public QObject
{
    Q_OBJECT
public:
    static DeckModel& shared();
    explicit DeckModel(DeckSources sources, QObject* parent = nullptr);

    DeckCard card() const { return m_card; }
    std::optional<DeckCard> chosen() const { return m_chosen; }
    std::optional<QDateTime> chosenAt() const { return m_chosenAt; }
    std::optional<QString> tovoDay() const { return m_tovoDay; }
    const DeckRules::Inputs& lastInputs() const { return m_lastInputs; }

    // At every open of the notch.
    void opened(bool hasTrack, bool playing);
    // The Cards gesture under a short moment card: the last snapshot, no fresh one.
    void cards();
    // The user's own pick; the caller animates the change.
    void choose(DeckCard card);
    // The simple mode's card: call, timer or music.
    void simpleCard();

    // "2026-3-7": the calendar day of `date` in `zone`.
    static QString dayKey(const QDateTime& date, const QTimeZone& zone);

signals:
    void cardChanged();

private:
    void setCard(DeckCard card);
    bool timersLive(const QDateTime& now) const;

    DeckSources m_s;
    DeckCard m_card = DeckCard::music;
    std::optional<DeckCard> m_chosen;
    std::optional<QDateTime> m_chosenAt;
    std::optional<QString> m_tovoDay; // the day the deck last opened on Tovo by itself
    DeckRules::Inputs m_lastInputs;
};
