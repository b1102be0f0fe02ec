#include "deck/TodayCard.h"

#include "Desk/DeskText.h"
#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "Desk/TimerViews.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/DeskOpen.h"
#include "Desk/calendar/DeskWindow.h"
#include "Desk/notion/NotionModel.h"
#include "deck/CardKit.h"
#include "deck/TodayRules.h"
#include "platform/kernel/StrictTimer.h"
#include "privacy/views/VeilChip.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/ViewKit.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>

namespace {

// The meeting's ring: a faint circle and the filled share from the top.
void paintRing(QPainter* p, const QRectF& box, double fill, const TodayRules::Figure& figure)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = box.adjusted(1.5, 1.5, -1.5, -1.5);
    p->setPen(QPen(CardKit::ink(0.5), 3, Qt::SolidLine, Qt::FlatCap));
    p->drawEllipse(r);
    if (fill > 0) {
        p->setPen(QPen(CardKit::ink(), 3, Qt::SolidLine, Qt::RoundCap));
        p->drawArc(r, 90 * 16, -int(std::lround(fill * 360 * 16)));
    }
    const QRectF centre(box.center().x() - 24, box.top(), 48, box.height());
    CardKit::line(p, centre.adjusted(0, 0, 0, -12), figure.big,
                  Font::ui(28, Font::Weight::semibold), CardKit::ink(),
                  Qt::AlignHCenter | Qt::AlignBottom);
    CardKit::line(p, QRectF(centre.left(), box.center().y() + 10, 48, 14), figure.small,
                  Font::ui(11, Font::Weight::medium), CardKit::ink(0.65),
                  Qt::AlignHCenter | Qt::AlignTop);
    p->restore();
}

} // namespace

TodayCard::TodayCard(const Inputs& in, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(in)
    , m_size(size)
{
    // the shared sources redraw the card when they change; injected ones are the caller's
    if (!m.chip) {
        m.chip = [](const QDateTime& at) { return CalendarModel::shared().chipEvent(at); };
        connect(&CalendarModel::shared(), &CalendarModel::eventsChanged, this, &TodayCard::rebuild);
        connect(&NotionModel::shared(), &NotionModel::itemsChanged, this, &TodayCard::rebuild);
    }
    if (!m.timers) {
        m.timers = [] { return DeskTimers::shared().timers(); };
        connect(&DeskTimers::shared(), &DeskTimers::timersChanged, this, &TodayCard::rebuild);
    }
    if (!m.now)
        m.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m.zone)
        m.zone = [] { return CalendarModel::shared().calendar(); };
    if (!m.join)
        m.join = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!m.openEvent)
        m.openEvent = &DeskOpen::open;
    if (!m.openCalendar)
        m.openCalendar = &DeskWindow::show;
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_veil = new VeilChip(this);
    m_veil->setZValue(2);
    m_veil->anchor({size.width(), size.height()});
    m_clock = m.timer;
    if (!m_clock) {
        std::unique_ptr<StrictTimer> own = StrictTimer::createSystem(this);
        m_clock = own.release(); // owned as a child
    }
    // a wall clock that was set moves the boundaries: read again and re-arm
    connect(m_clock, &StrictTimer::fired, this, &TodayCard::tick);
    connect(m_clock, &StrictTimer::clockSet, this, &TodayCard::tick);
    rebuild();
    arm();
}

void TodayCard::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void TodayCard::setVeiled(bool veiled)
{
    m_veil->setVeiled(veiled);
    if (m_veiled == veiled)
        return;
    m_veiled = veiled;
    rebuild();
}

void TodayCard::tick()
{
    rebuild();
    arm();
}

void TodayCard::arm()
{
    // a wall-clock timer: it fires on the boundary even across a suspend
    m_clock->arm(TodayRules::nextMinute(m.now()));
}

void TodayCard::rebuild()
{
    if (m_face) {
        m_face->hide();
        m_face->deleteLater();
    }
    auto* face = new CardFace(m_size, this);
    m_face = face;
    const QDateTime now = m.now();
    const QTimeZone zone = m.zone();
    const bool veiled = m_veiled;
    const double W = m_size.width();
    const double H = m_size.height();

    if (const std::optional<DeskEvent> found = m.chip(now)) {
        const DeskEvent event = *found;
        std::optional<DeskEvent> next = m.chip(event.end);
        if (next && (next->id == event.id ||
                     next->start.toTimeZone(zone).date() != event.start.toTimeZone(zone).date()))
            next.reset();
        double right = W;
        if (event.link) {
            const QUrl url = event.link->url;
            auto join = m.join;
            auto* button = new NoirButton(
                {.title = QStringLiteral("Join"),
                 .symbol = QStringLiteral("video.fill"),
                 .action = NoirAction::join,
                 .help = QStringLiteral("Join (") + event.link->service + u')'},
                [join, url] { join(url); }, face);
            right -= button->boundingRect().width();
            button->setPos(right, (60 - 32) / 2.0);
            right -= 16;
        }
        // the ring and the words open the meeting; Join keeps its own button
        auto* open = new ClickBox(QRectF(0, 0, std::max(right, 0.0), 60), face);
        open->onClick = [openEvent = m.openEvent, event] { openEvent(event); };
        const TodayRules::Figure figure = TodayRules::figure(event, now);
        const double fill = TodayRules::ringFill(event, now);
        const QString title = DeskText::title(event, veiled);
        const QString span = TodayRules::span(event, zone);
        const QString then = next ? DeskText::title(*next, veiled) + QStringLiteral(" · ") +
                                        TodayRules::hm(next->start, zone)
                                  : QString();
        open->setToolTip(event.notion ? QStringLiteral("Open in Notion")
                                      : QStringLiteral("Open this meeting"));
        face->draw = [=](QPainter* p) {
            paintRing(p, QRectF(0, 0, 60, 60), fill, figure);
            const double x = 76;
            const double w = std::max(right - x, 0.0);
            CardKit::line(p, QRectF(x, 10, w, 20), title, Font::ui(15, Font::Weight::semibold),
                          CardKit::ink());
            CardKit::line(p, QRectF(x, 33, w, 17), span, Font::ui(13, Font::Weight::regular),
                          CardKit::ink(0.65));
            if (then.isEmpty())
                return;
            p->fillRect(QRectF(0, 70, W, 1), CardKit::ink(0.1));
            const QFont f = Font::ui(11, Font::Weight::medium);
            const double thenW = CardKit::width(QStringLiteral("Then"), f);
            CardKit::line(p, QRectF(0, 79, thenW + 1, 14), QStringLiteral("Then"), f,
                          CardKit::ink(0.5));
            const double room = W - thenW - 6 - (veiled ? 96 : 0);
            CardKit::line(p, QRectF(thenW + 6, 79, std::max(room, 0.0), 14), then, f,
                          CardKit::ink(0.65));
        };
        Q_UNUSED(H);
        return;
    }

    // the quiet face
    const QDateTime local = now.toTimeZone(zone);
    const QLocale locale;
    const QString clock = TodayRules::clock(local.time(), locale);
    const QString date = locale.toString(local.date(), QStringLiteral("dddd d MMMM"));
    auto* button = new NoirButton(
        {.title = QStringLiteral("Open the calendar"), .symbol = QStringLiteral("calendar")},
        m.openCalendar, face);
    const double bottom = H - (veiled ? 24 : 0);
    button->setPos(W - button->boundingRect().width(), bottom - 32);
    const QList<DeskTimer> timers = m.timers();
    if (!TimerRules::running(timers, now).isEmpty()) {
        auto* chip = new TimerChip(face);
        chip->clock = m.now;
        chip->show(timers, now);
        chip->onTap = m.openWidgets;
        const QRectF r = chip->boundingRect();
        chip->setPos(W - r.width(), bottom - 32 - 8 - 17 - 8 - r.height());
    }
    face->draw = [=](QPainter* p) {
        const double top = (H - 28 - 3 - 17) / 2;
        CardKit::line(p, QRectF(0, top, W / 2, 34), clock, Font::ui(28, Font::Weight::semibold),
                      CardKit::ink());
        CardKit::line(p, QRectF(0, top + 34 + 3, W / 2, 17), date,
                      Font::ui(13, Font::Weight::regular), CardKit::ink(0.65));
        CardKit::line(p, QRectF(W / 2, bottom - 32 - 8 - 17, W / 2, 17),
                      QStringLiteral("No meeting coming up"), Font::ui(13, Font::Weight::regular),
                      CardKit::ink(0.65), Qt::AlignRight | Qt::AlignVCenter);
    };
}
