#pragma once

#include "Desk/DeskEvent.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class CalendarModel;
class DeskRow;
class ModeModel;
class NotionModel;
class NotionSection;
class QVBoxLayout;
class VeilCenter;
struct MeetingCardHooks;

// The content of the Calendar window: today's and tomorrow's agenda (the
// calendar's events and the Notion items together), what calendar access
// stands at with the action that fits it or the calendars with a check box
// each, and the Notion section at the bottom. Laid out again whenever
// anything it reads changes; it keeps no timer.
// The window's explanation of what the calendar gives, with and without the
// TOVO file before a buyer visit.
namespace DeskSheetText {
inline const QString kPromise = QStringLiteral(
    "The next meeting beside the clock, a reminder 10 and 2 minutes before, one click to join");
inline const QString kTovoFile = QStringLiteral(" — and, before a buyer visit, his TOVO file");
inline const QString kClosing = QStringLiteral("Ombry reads its calendar folder on this computer.");
// The whole explanation; `tovo` where TOVO is on in Full.
QString promise(bool tovo);
} // namespace DeskSheetText

class DeskSheet : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services
    {
        CalendarModel* calendar = nullptr;
        NotionModel* notion = nullptr;
        VeilCenter* veil = nullptr;
        ModeModel* mode = nullptr;
        MeetingCardHooks* hooks = nullptr;
        std::function<QDateTime()> now;             // the wall clock
        std::function<void(const DeskEvent&)> open; // an agenda item: DeskOpen
        std::function<void(const QUrl&)> openUrl;   // the desktop's opener, for Join
    };

    explicit DeskSheet(Services services, QWidget* parent = nullptr);

    bool showCalendars() const { return m_showCalendars; }
    // The agenda's rows, today's then tomorrow's.
    const QList<DeskRow*>& rows() const { return m_rows; }
    NotionSection* notionSection() const { return m_notion; }

private:
    void rebuild();
    void addAgenda(bool calendarOn);
    void addSection(const QString& title, const QList<DeskEvent>& items, bool veiled,
                    const QString& empty);
    void addCalendars();
    void addAccessOff();
    void addPromise();
    bool tovoInMode() const;

    Services m;
    bool m_showCalendars = false;    // the "Calendars" group is expanded
    QVBoxLayout* m_column = nullptr; // the agenda and the access block, rebuilt whole
    QList<DeskRow*> m_rows;
    NotionSection* m_notion = nullptr; // kept with its own state
};
