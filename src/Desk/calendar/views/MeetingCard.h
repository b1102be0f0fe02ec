#pragma once

#include "Desk/DeskEvent.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class CalendarModel;
class MeetingCardModel;
class ModeModel;
class NotionModel;
class QVBoxLayout;
class VeilCenter;
struct MeetingCardHooks;

// The card of one meeting: its title and time, Join and "Show in Files",
// and, while the platform is on in the full mode, the buyer the meeting
// watch matched with that buyer's brief. Made again whenever the event, the
// calendar, the Notion items, the veil or the mode change; it keeps no timer.
class MeetingCard : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services
    {
        CalendarModel* calendar = nullptr;
        NotionModel* notion = nullptr; // its items are agenda items too
        VeilCenter* veil = nullptr;
        ModeModel* mode = nullptr;
        MeetingCardHooks* hooks = nullptr;
        std::function<QDateTime()> now;        // the wall clock
        std::function<void(const QUrl&)> open; // the desktop's opener, for Join
    };

    MeetingCard(MeetingCardModel& model, Services services, QWidget* parent = nullptr);

    // The event shown; none for the "no longer on your calendar" card.
    const std::optional<DeskEvent>& event() const { return m_event; }

private:
    void rebuild();
    bool veiled() const;

    MeetingCardModel& m_model;
    Services m;
    std::optional<DeskEvent> m_event;
    QVBoxLayout* m_column = nullptr; // rebuilt whole
};
