#include "Desk/calendar/views/DeskSheet.h"

#include "Desk/DeskClock.h"
#include "Desk/calendar/AgendaSplit.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/DeskOpen.h"
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/calendar/views/DeskModels.h"
#include "Desk/calendar/views/DeskRow.h"
#include "Desk/notion/NotionModel.h"
#include "Desk/notion/views/NotionSection.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "ui/DefaultButton.h"
#include "ui/SheetKit.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace SheetKit;
using Access = CalendarModel::Access;

constexpr int kWidth = 400;  // pt
constexpr int kPadding = 18; // pt on every side
constexpr int kSpacing = 12; // pt between the parts
const QString kOpenFolder = QStringLiteral("Open Calendar Folder");

QPushButton* pushButton(const QString& title, Text style = Text::body)
{
    auto* b = new QPushButton(title);
    b->setFont(font(style));
    return b;
}

// A row with one button pushed to the trailing edge; the row is the button's
// scope when it is the default one.
QWidget* trailing(QPushButton* button, bool isDefault = false)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(button);
    if (isDefault)
        DefaultButton::set(button, row);
    return row;
}

} // namespace

DeskSheet::DeskSheet(Services services, QWidget* parent)
    : QWidget(parent)
    , m(std::move(services))
{
    fillDeskModels(m);
    if (!m.open)
        m.open = &DeskOpen::open;
    if (!m.openUrl)
        m.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    outer->setSpacing(kSpacing);
    outer->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_column = new QVBoxLayout;
    m_column->setSpacing(kSpacing);
    outer->addLayout(m_column);
    outer->addWidget(divider());
    m_notion = new NotionSection({.model = m.notion, .openUrl = m.openUrl});
    outer->addWidget(m_notion);

    CalendarModel* c = m.calendar;
    for (auto signal : {&CalendarModel::accessChanged, &CalendarModel::enabledChanged,
                        &CalendarModel::eventsChanged, &CalendarModel::calendarsChanged,
                        &CalendarModel::hiddenChanged, &CalendarModel::stampChanged})
        connect(c, signal, this, &DeskSheet::rebuild);
    connect(m.notion, &NotionModel::hasKeyChanged, this, &DeskSheet::rebuild);
    connect(m.notion, &NotionModel::itemsChanged, this, &DeskSheet::rebuild);
    connect(m.veil, &VeilCenter::reasonsChanged, this, &DeskSheet::rebuild);
    connect(m.mode, &ModeModel::modeChanged, this, &DeskSheet::rebuild);
    if (m.hooks->buyersChanged)
        m.hooks->buyersChanged(this, [this] { rebuild(); });
    rebuild();
}

bool DeskSheet::tovoInMode() const
{
    return m.mode->mode() == OmbryMode::full ||
           !ModeRules::fullOnly().contains(ModeRules::Extra::tovo);
}

void DeskSheet::rebuild()
{
    clear(m_column);
    m_rows.clear();
    const CalendarModel& c = *m.calendar;
    const bool on = c.enabled() && c.access() == Access::granted;
    if (on || m.notion->hasKey())
        addAgenda(on);
    switch (c.access()) {
    case Access::writeOnly:
    case Access::denied:
    case Access::restricted:
        addAccessOff();
        return;
    case Access::granted:
        if (c.enabled()) {
            addCalendars();
            return;
        }
        break;
    case Access::notAsked:
        break;
    }
    addPromise();
}

void DeskSheet::addAgenda(bool calendarOn)
{
    const bool veiled = !m.veil->reasons().empty();
    const CalendarModel& c = *m.calendar;
    // the stamp ties the agenda to the boundary clock's ticks
    const QDateTime now = std::max(c.stamp(), m.now());
    const AgendaSplit::Days days = AgendaSplit::split(calendarOn ? c.events() : QList<DeskEvent>(),
                                                      m.notion->items(), now, c.calendar());
    addSection(QStringLiteral("Today"), days.today, veiled, QStringLiteral("Nothing left today"));
    addSection(QStringLiteral("Tomorrow"), days.tomorrow, veiled,
               QStringLiteral("Nothing tomorrow"));
    // the titles of both days in one column, after the widest time
    int width = 0;
    for (const DeskRow* row : m_rows)
        width = std::max(width, row->timeWidth());
    for (DeskRow* row : m_rows)
        row->setTimeWidth(width);
}

void DeskSheet::addSection(const QString& title, const QList<DeskEvent>& items, bool veiled,
                           const QString& empty)
{
    auto* section = new QVBoxLayout;
    section->setSpacing(4);
    section->addWidget(label(title, Text::headline));
    if (items.isEmpty())
        section->addWidget(label(empty, Text::callout, Tone::secondary));
    const bool badges = tovoInMode() && m.hooks->hasBuyer;
    const QDateTime now = m.now();
    for (const DeskEvent& e : items) {
        DeskRow::Options options{.when = e.allDay ? QStringLiteral("all day")
                                                  : DeskClock::when(e, now, m.calendar->calendar()),
                                 .buyer = badges && m.hooks->hasBuyer(e.id),
                                 .open = [this, e] { m.open(e); },
                                 .join =
                                     [this, e] {
                                         if (e.link)
                                             m.openUrl(e.link->url);
                                     }};
        auto* row = new DeskRow(e, veiled, std::move(options));
        m_rows.append(row);
        section->addWidget(row);
    }
    m_column->addLayout(section);
}

void DeskSheet::addAccessOff()
{
    m_column->addWidget(label(QStringLiteral("Calendar access is off"), Text::headline));
    m_column->addWidget(
        label(QStringLiteral("Ombry needs full access to read your events. Turn it on in the "
                             "calendar folder — it must be a folder Ombry can read — then come "
                             "back."),
              Text::callout, Tone::secondary, true));
    QPushButton* open = pushButton(kOpenFolder);
    connect(open, &QPushButton::clicked, this, [this] { m.calendar->openPrivacySettings(); });
    m_column->addWidget(trailing(open));
}

QString DeskSheetText::promise(bool tovo)
{
    return kPromise + (tovo ? kTovoFile : QString()) + QStringLiteral(". ") + kClosing;
}

void DeskSheet::addPromise()
{
    m_column->addWidget(label(QStringLiteral("Your calendar in the notch"), Text::headline));
    const bool tovo = m.hooks->tovoOn && m.hooks->tovoOn();
    const QString promise = DeskSheetText::promise(tovo && m.mode->mode() == OmbryMode::full);
    m_column->addWidget(label(promise, Text::callout, Tone::secondary, true));
    QPushButton* show = pushButton(QStringLiteral("Show my calendar"));
    connect(show, &QPushButton::clicked, this, [this] { m.calendar->enable(); });
    m_column->addWidget(trailing(show, true));
}

void DeskSheet::addCalendars()
{
    const CalendarModel& c = *m.calendar;
    auto* group = new Disclosure(QStringLiteral("Calendars"), m_showCalendars);
    connect(group, &Disclosure::expandedChanged, this, [this](bool on) { m_showCalendars = on; });
    QVBoxLayout* body = group->body();
    body->setSpacing(4);
    body->setContentsMargins(0, 4, 0, 0);
    for (const DeskCalendar& cal : c.calendars()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* box = new QCheckBox(cal.title);
        box->setIcon(QIcon(dot(DeskRow::colorOf(cal.color), 8)));
        box->setChecked(!c.hidden().contains(cal.id));
        connect(box, &QCheckBox::toggled, this,
                [this, id = cal.id](bool shown) { m.calendar->setShown(id, shown); });
        row->addWidget(box, 0, Qt::AlignVCenter);
        if (!cal.source.isEmpty())
            row->addWidget(label(cal.source, Text::caption, Tone::tertiary), 0, Qt::AlignVCenter);
        row->addStretch();
        body->addLayout(row);
    }
    m_column->addWidget(group);

    auto* actions = new QHBoxLayout;
    QPushButton* remove = pushButton(QStringLiteral("Remove from the notch"), Text::callout);
    QPushButton* open = pushButton(kOpenFolder, Text::callout);
    connect(remove, &QPushButton::clicked, this, [this] { m.calendar->disable(); });
    connect(open, &QPushButton::clicked, this,
            [this] { m.calendar->openInCalendar(std::nullopt); });
    actions->addWidget(remove);
    actions->addStretch();
    actions->addWidget(open);
    m_column->addLayout(actions);
}
