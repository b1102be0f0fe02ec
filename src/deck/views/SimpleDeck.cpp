#include "deck/views/SimpleDeck.h"

#include "base/Essentials.h"
#include "cards/views/CallCard.h"
#include "deck/TimerCard.h"
#include "deck/views/SimpleQuiet.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"
#include "ui/ViewKit.h"

#include <algorithm>

SimpleDeck::View SimpleDeck::view(DeckCard card, bool musicOn)
{
    switch (card) {
    case DeckCard::call:
        return View::call;
    case DeckCard::timer:
        return View::timer;
    case DeckCard::music:
    case DeckCard::today:
    case DeckCard::tovo:
    case DeckCard::all:
        return musicOn ? View::music : View::quiet;
    }
    return musicOn ? View::music : View::quiet;
}

SimpleDeck::SimpleDeck(QGraphicsObject* music, const QSizeF& page, Makers makers,
                       QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_page(page)
    , m_makers(std::move(makers))
    , m_music(music)
{
    if (!m_makers.call)
        m_makers.call = [](const QSizeF& size, QGraphicsItem* parent) {
            return new CallCard({}, size, parent);
        };
    if (!m_makers.timer)
        m_makers.timer = [](const QSizeF& size, QGraphicsItem* parent) {
            return new TimerCard({}, size, parent);
        };
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&Essentials::Flags::shared(), &Essentials::Flags::flagChanged, this,
            [this](const QString& key) {
                if (key == QLatin1String("music.on") && m_shown)
                    setCard(m_shown == View::call    ? DeckCard::call
                            : m_shown == View::timer ? DeckCard::timer
                                                     : DeckCard::music,
                            true);
            });
}

QGraphicsObject* SimpleDeck::item(View view) const
{
    if (view == View::music)
        return m_music;
    const auto it = m_items.find(view);
    return it == m_items.end() ? nullptr : it->second;
}

QGraphicsObject* SimpleDeck::make(View view)
{
    if (QGraphicsObject* existing = item(view))
        return existing;
    QGraphicsObject* made = nullptr;
    switch (view) {
    case View::call:
        made = m_makers.call(m_page, this);
        break;
    case View::timer:
        made = m_makers.timer(m_page, this);
        break;
    case View::quiet:
        made = new SimpleQuiet(m_page, this);
        break;
    case View::music:
        return m_music;
    }
    made->setOpacity(0);
    made->setVisible(false);
    m_items[view] = made;
    return made;
}

void SimpleDeck::setCard(DeckCard card, bool animated)
{
    const View want = view(card, Essentials::flag(QStringLiteral("music.on")));
    // an unanimated show settles whatever fade still runs
    if (m_shown == want && isVisible() && animated)
        return;
    m_shown = want;
    setVisible(true);
    QGraphicsObject* in = make(want);
    if (auto* call = qobject_cast<CallCard*>(in))
        call->refresh();
    for (const auto& [v, it] : m_items)
        fade(it, it == in, animated);
    if (m_music)
        fade(m_music, m_music == in, animated);
}

void SimpleDeck::leave(bool animated)
{
    m_shown.reset();
    for (const auto& [v, it] : m_items)
        fade(it, false, animated);
}

void SimpleDeck::fade(QGraphicsObject* item, bool on, bool animated)
{
    HitGate::set(item, on);
    const double to = on ? 1 : 0;
    if (!animated) {
        item->setOpacity(to);
        item->setVisible(on);
        return;
    }
    const double from = item->opacity();
    if (from == to && item->isVisible() == on)
        return;
    item->setVisible(true);
    auto* anim = new TokenAnimation(MT::anim(MT::cardIn), 0, item);
    QPointer<QGraphicsObject> target(item);
    connect(anim, &TokenAnimation::valueChanged, item, [target, from, to](double v) {
        if (target)
            target->setOpacity(std::clamp(from + (to - from) * v, 0.0, 1.0));
    });
    connect(anim, &QAbstractAnimation::finished, item, [target, on] {
        if (!target)
            return;
        target->setOpacity(on ? 1 : 0);
        target->setVisible(on);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
