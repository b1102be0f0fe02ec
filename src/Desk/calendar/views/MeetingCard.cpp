#include "Desk/calendar/views/MeetingCard.h"

#include "Desk/DeskClock.h"
#include "Desk/DeskText.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/calendar/MeetingCardModel.h"
#include "Desk/calendar/views/DeskModels.h"
#include "Desk/notion/NotionModel.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "ui/DefaultButton.h"
#include "ui/SheetKit.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace SheetKit;

constexpr int kWidth = 400;  // pt
constexpr int kPadding = 18; // pt on every side
constexpr int kSpacing = 12; // pt between the parts

} // namespace

MeetingCard::MeetingCard(MeetingCardModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m(std::move(services))
{
    fillDeskModels(m);
    if (!m.open)
        m.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    setFixedWidth(kWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(kSpacing);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    connect(&m_model, &MeetingCardModel::eventIDChanged, this, &MeetingCard::rebuild);
    connect(m.calendar, &CalendarModel::eventsChanged, this, &MeetingCard::rebuild);
    connect(m.notion, &NotionModel::itemsChanged, this, &MeetingCard::rebuild);
    connect(m.veil, &VeilCenter::reasonsChanged, this, &MeetingCard::rebuild);
    connect(m.mode, &ModeModel::modeChanged, this, &MeetingCard::rebuild);
    rebuild();
}

bool MeetingCard::veiled() const
{
    return !m.veil->reasons().empty();
}

void MeetingCard::rebuild()
{
    clear(m_column);
    m_event = m_model.eventID() ? m.calendar->event(*m_model.eventID()) : std::nullopt;
    if (!m_event) {
        m_column->addWidget(
            label(QStringLiteral("This event is no longer on your calendar"), Text::headline));
        return;
    }
    const DeskEvent event = *m_event;
    const bool v = veiled();

    auto* head = new QVBoxLayout;
    head->setSpacing(3);
    head->addWidget(label(DeskText::title(event, v), Text::headline, Tone::primary, true));
    head->addWidget(label(DeskClock::when(event, m.now(), m.calendar->calendar()) +
                              QStringLiteral(" · ") + event.calendarTitle,
                          Text::callout, Tone::secondary, true));
    m_column->addLayout(head);

    // the row is the default button's scope, so its Return goes with it
    auto* row = new QWidget;
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    if (event.link) {
        auto* join = new QPushButton(QStringLiteral("Join ") + event.link->service);
        const QUrl url = event.link->url;
        connect(join, &QPushButton::clicked, this, [this, url] { m.open(url); });
        DefaultButton::set(join, row);
        buttons->addWidget(join);
    }
    auto* show = new QPushButton(QStringLiteral("Show in Files"));
    connect(show, &QPushButton::clicked, this,
            [this, event] { m.calendar->openInCalendar(event); });
    buttons->addWidget(show);
    buttons->addStretch();
    m_column->addWidget(row);

    const bool tovo = m.hooks->tovoOn && m.hooks->tovoOn();
    if (!tovo || m.mode->mode() != OmbryMode::full || !m.hooks->buyerBlock)
        return;
    m_column->addWidget(divider());
    if (QWidget* block = m.hooks->buyerBlock(event, v))
        m_column->addWidget(block);
}
