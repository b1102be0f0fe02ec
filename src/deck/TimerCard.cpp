#include "deck/TimerCard.h"

#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "Desk/TimerViews.h"
#include "Desk/widgets/WidgetsWindow.h"
#include "deck/CardKit.h"
#include "privacy/views/VeilChip.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/Porcelain.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace TimerChips {

QStringList titles()
{
    QStringList out;
    for (const int minutes : TimerRules::presets)
        out << TimerRules::length(minutes * 60.0);
    out << QStringLiteral("Other…");
    return out;
}

double width()
{
    const QFontMetricsF fm(Porcelain::nsFont(13, Font::Weight::medium));
    const QStringList t = titles();
    double sum = 0;
    for (const QString& title : t)
        sum += std::ceil(fm.horizontalAdvance(title)) + 20;
    return sum + 6.0 * double(t.size() - 1);
}

} // namespace TimerChips

namespace {

CardChip::Spec presetSpec(const QString& title)
{
    return {.title = title,
            .font = Font::ui(13, Font::Weight::medium),
            .padding = 10,
            .height = 32,
            .fill = 0.08};
}

} // namespace

TimerCard::TimerCard(const Inputs& in, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(in)
    , m_size(size)
{
    if (!m.timers)
        m.timers = &DeskTimers::shared();
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_veil = new VeilChip(this);
    m_veil->setZValue(2);
    m_veil->anchor({size.width(), size.height()});
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TimerCard::tick);
    connect(m.timers, &DeskTimers::timersChanged, this, &TimerCard::rebuild);
    rebuild();
}

QDateTime TimerCard::now() const
{
    return m.now ? m.now() : QDateTime::currentDateTimeUtc();
}

void TimerCard::setVeiled(bool veiled)
{
    m_veil->setVeiled(veiled);
}

void TimerCard::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void TimerCard::tick()
{
    rebuild();
    if (m_face)
        m_face->update();
}

void TimerCard::rebuild()
{
    const QDateTime at = now();
    const QList<DeskTimer> live = TimerRules::running(m.timers->timers(), at);
    const QString key = live.isEmpty() ? QStringLiteral("presets")
                                       : live.front().id + (live.front().pausedLeft ? "|p" : "|r") +
                                             QString::number(live.size());
    if (live.isEmpty())
        m_clock->stop();
    else if (!m_clock->isActive())
        m_clock->start();
    if (key == m_faceKey && m_face) {
        m_face->update();
        return;
    }
    m_faceKey = key;
    if (m_face) {
        // a button of the old face may be the one emitting: it goes later
        m_face->hide();
        m_face->deleteLater();
    }
    auto* face = new CardFace(m_size, this);
    m_face = face;
    QPointer<DeskTimers> timers(m.timers);

    if (live.isEmpty()) {
        const QFont lead = Font::ui(13, Font::Weight::regular);
        face->draw = [lead](QPainter* p) {
            CardKit::line(p, QRectF(0, 0, 464, 18), QStringLiteral("Start a timer"), lead,
                          CardKit::ink(0.65));
        };
        double x = 0;
        const QStringList titles = TimerChips::titles();
        for (int i = 0; i < titles.size(); ++i) {
            std::function<void()> tap;
            if (i < int(TimerRules::presets.size())) {
                const int minutes = TimerRules::presets[size_t(i)];
                tap = [timers, minutes] {
                    if (timers)
                        timers->add(minutes, QString());
                };
            } else {
                tap = m.openWidgets ? m.openWidgets : [] { WidgetsWindow::show(); };
            }
            auto* chip = new CardChip(presetSpec(titles[i]), tap, face);
            chip->setPos(x, 18 + 12);
            x += chip->boundingRect().width() + 6;
        }
        return;
    }

    const DeskTimer timer = live.front();
    const int others = int(live.size()) - 1;
    const double h = m_size.height();
    auto* ring = new TimerRing(60, 4, face);
    ring->setPos(0, (h - 60) / 2);
    auto* left = new TimerLeftText(Font::ui(28, Font::Weight::semibold), face);
    left->clock = [this] { return now(); };
    left->setPos(76, h / 2 - 22);

    const bool paused = timer.pausedLeft.has_value();
    const QString id = timer.id;
    const NoirButton::Spec specs[] = {
        paused ? NoirButton::Spec{"Resume", QStringLiteral("play.fill"), NoirAction::resume, {}}
               : NoirButton::Spec{"Pause", QStringLiteral("pause.fill"), NoirAction::pause, {}},
        {"Stop", QStringLiteral("stop.fill"), NoirAction::stop, QStringLiteral("Stop this timer")},
        {"5 min", QStringLiteral("plus"), NoirAction::more5, QStringLiteral("Five more minutes")},
    };
    const std::function<void()> taps[] = {
        [timers, id] {
            if (timers)
                timers->togglePause(id);
        },
        [timers, id] {
            if (timers)
                timers->cancel(id);
        },
        [timers, id] {
            if (timers)
                timers->extend(id, 5);
        },
    };
    double right = m_size.width();
    for (int i = 2; i >= 0; --i) {
        auto* button = new NoirButton(specs[i], taps[i], face);
        right -= button->boundingRect().width();
        button->setPos(right, (h - 32) / 2);
        right -= 8;
    }
    const QTimeZone zone = m.zone;
    const std::function<QDateTime()> clock = [this] { return now(); };
    QPointer<DeskTimers> source(m.timers);
    face->draw = [=](QPainter* p) {
        const QDateTime at = clock();
        DeskTimer t = timer;
        if (source)
            for (const DeskTimer& s : source->timers())
                if (s.id == timer.id)
                    t = s;
        ring->set(TimerRules::ringFill(t, at), !t.pausedLeft);
        left->show(t, at);
        const double x = 76;
        const double w = std::max(right - x, 0.0);
        const QFont small = Font::ui(11, Font::Weight::medium);
        CardKit::line(p, QRectF(x, h / 2 - 38, w, 14),
                      t.label.isEmpty() ? QStringLiteral("Timer") : t.label, small,
                      CardKit::ink(0.65));
        const double leftW = left->boundingRect().width();
        CardKit::line(p, QRectF(x + leftW + 5, h / 2 - 22, 40, 34), QStringLiteral("left"), small,
                      CardKit::ink(0.65), Qt::AlignLeft | Qt::AlignBottom);
        QString sub = t.pausedLeft ? QStringLiteral("Paused")
                                   : QStringLiteral("ends ") +
                                         QLocale().toString(t.end.toTimeZone(zone).time(),
                                                            QLocale::ShortFormat);
        if (others > 0)
            sub +=
                QStringLiteral("  ·  ") + QString::number(others) + QStringLiteral(" more running");
        CardKit::line(p, QRectF(x, h / 2 + 14, w, 14), sub, small, CardKit::ink(0.5));
    };
}
