#include "cards/views/ShortCard.h"

#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "cards/views/CallCard.h"
#include "notch/GestureBridge.h"
#include "privacy/CallBar.h"
#include "privacy/MicMute.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr double kSymbol = 13;
constexpr double kSymbolGap = 5;

QFont titleFont(bool primary)
{
    return Font::ui(13, primary ? Font::Weight::semibold : Font::Weight::medium);
}

} // namespace

ShortButton::ShortButton(const ShortRules::Button& button, std::function<void()> tap,
                         QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_button(button)
    , m_tap(std::move(tap))
    , m_press(this)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(button.title);
}

QRectF ShortButton::boundingRect() const
{
    return {0, 0, ShortRules::buttonWidth(m_button.title, m_button.primary, m_button.ghost),
            ShortRules::buttonHeight};
}

void ShortButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, r);
    const bool coral = NoirActions::coral(m_button.action);
    QColor ink = coral ? Noir::onCoral() : Color::onShell();
    if (m_button.ghost) {
        QColor rim = Color::onShell();
        rim.setAlphaF(0.3f);
        painter->setPen(QPen(rim, 1));
        painter->setBrush(Qt::NoBrush);
        const QRectF in = r.adjusted(0.5, 0.5, -0.5, -0.5);
        painter->drawRoundedRect(in, in.height() / 2, in.height() / 2);
    } else {
        QColor fill = coral ? Noir::coral() : Color::onShell();
        if (!coral)
            fill.setAlphaF(0.14f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
    const double pad = m_button.ghost ? 8 : 12;
    Symbols::paint(painter, m_button.symbol,
                   QRectF(pad, (r.height() - kSymbol) / 2, kSymbol, kSymbol), ink);
    painter->setPen(ink);
    painter->setFont(titleFont(m_button.primary));
    const double x = pad + kSymbol + kSymbolGap;
    painter->drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      m_button.title);
    painter->restore();
}

void ShortButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void ShortButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (boundingRect().contains(event->pos()) && m_tap)
        m_tap();
}

ShortCard::ShortCard(ShortMoment moment, const QSizeF& notch, GestureBridge* bridge,
                     Sources sources, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_moment(moment)
    , m_notch(notch)
    , m_size(ShortRules::cardSize(moment, notch))
    , m_bridge(bridge)
    , m_s(std::move(sources))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // the call's time and the timer's count-down move every second
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &ShortCard::refresh);
    m_clock->start();
    refresh();
}

ShortCard::Sources ShortCard::live(ShortMoment moment)
{
    Sources s;
    if (moment == ShortMoment::call) {
        s.face = [] {
            const auto& call = CallBar::shared().call();
            return Face{.title = call ? call->name : QString(),
                        .line = CallCard::elapsed(CallBar::shared().since(),
                                                  QDateTime::currentDateTimeUtc()),
                        .held = MicMute::shared().holding()};
        };
        s.act = [](NoirAction action) {
            if (action == NoirAction::mute)
                MicMute::shared().mute();
            else if (action == NoirAction::unmute)
                MicMute::shared().unmute(QStringLiteral("tap"));
            else if (action == NoirAction::end)
                CallBar::shared().hangUp();
        };
        return s;
    }
    const auto first = [] {
        const QList<DeskTimer> live =
            TimerRules::running(DeskTimers::shared().timers(), QDateTime::currentDateTimeUtc());
        return live.isEmpty() ? std::optional<DeskTimer>() : live.front();
    };
    s.face = [first] {
        const std::optional<DeskTimer> t = first();
        if (!t)
            return Face{.title = QStringLiteral("Timer")};
        return Face{.title = t->label.isEmpty() ? QStringLiteral("Timer") : t->label,
                    .line = TimerRules::countdown(*t, QDateTime::currentDateTimeUtc()),
                    .held = t->pausedLeft.has_value()};
    };
    s.act = [first](NoirAction action) {
        const std::optional<DeskTimer> t = first();
        if (!t)
            return;
        DeskTimers& timers = DeskTimers::shared();
        if (action == NoirAction::pause || action == NoirAction::resume)
            timers.togglePause(t->id);
        else if (action == NoirAction::stop)
            timers.cancel(t->id);
        else if (action == NoirAction::more5)
            timers.extend(t->id, 5);
    };
    return s;
}

void ShortCard::refresh()
{
    const bool held = m_face.held;
    m_face = m_s.face ? m_s.face() : Face{};
    if (held != m_face.held || m_buttons.empty())
        rebuild();
    update();
}

void ShortCard::rebuild()
{
    for (ShortButton* b : m_buttons)
        b->deleteLater();
    m_buttons.clear();
    const std::vector<ShortRules::Button> list = ShortRules::buttons(m_moment, m_face.held);
    double row = 0;
    for (const ShortRules::Button& b : list)
        row += ShortRules::buttonWidth(b.title, b.primary, b.ghost);
    row += ShortRules::buttonGap * double(list.size() - 1);
    double x = (m_size.width() - row) / 2;
    const double y = m_size.height() - ShortRules::inset - ShortRules::buttonHeight;
    for (const ShortRules::Button& b : list) {
        const NoirAction action = b.action;
        auto* item = new ShortButton(
            b,
            [this, action] {
                if (m_s.act)
                    m_s.act(action);
                refresh();
            },
            this);
        item->setPos(x, y);
        x += item->boundingRect().width() + ShortRules::buttonGap;
        m_buttons.push_back(item);
    }
}

void ShortCard::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // the card hangs from the top edge: square above, round below
    QPainterPath path;
    const double r = 22;
    const QRectF box(QPointF(0, 0), m_size);
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - r);
    path.quadTo(box.bottomRight(), QPointF(box.right() - r, box.bottom()));
    path.lineTo(box.left() + r, box.bottom());
    path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - r));
    path.closeSubpath();
    painter->fillPath(path, Qt::black);
    const QRectF lineBox(ShortRules::inset, m_notch.height(),
                         m_size.width() - 2 * ShortRules::inset, ShortRules::lineHeight);
    const QColor ink = Color::onShell();
    painter->setPen(ink);
    painter->setFont(Font::ui(13, Font::Weight::semibold));
    painter->drawText(lineBox, Qt::AlignVCenter | Qt::AlignLeft, m_face.title);
    QColor dim = ink;
    dim.setAlphaF(0.65f);
    painter->setPen(dim);
    painter->setFont(Font::ui(13, Font::Weight::medium));
    painter->drawText(lineBox, Qt::AlignVCenter | Qt::AlignRight, m_face.line);
    painter->restore();
}

void ShortCard::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ShortCard::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (boundingRect().contains(event->pos()) && m_bridge)
        m_bridge->onCards();
}
