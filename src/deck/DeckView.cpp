#include "deck/DeckView.h"

#include "Desk/lane/ClaudeHooks.h"
#include "Tovo/connection/TovoStatus.h"
#include "cards/views/AllCard.h"
#include "cards/views/CallCard.h"
#include "deck/DeckEarsMath.h"
#include "deck/DeckModel.h"
#include "deck/TimerCard.h"
#include "deck/TodayCard.h"
#include "deck/TovoCard.h"
#include "media/views/HomeView.h"
#include "privacy/CallBar.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"
#include "ui/ViewKit.h"

DeckView::DeckView(NowPlaying* nowPlaying, double notchW, NotchMotion* motion, Ambience* ambience,
                   AmbientConductor* conductor, const QSizeF& page, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_page(page)
    , m_notchW(notchW)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_home = new HomeView(nowPlaying, motion, ambience, conductor, page, this);
    m_home->setPos(0, -2);
    m_cards[DeckCard::music] = m_home;
    connect(&DeckModel::shared(), &DeckModel::cardChanged, this, [this] { follow(true); });
    connect(&ModeModel::shared(), &ModeModel::modeChanged, this, [this] { follow(true); });
    connect(&VeilCenter::shared(), &VeilCenter::reasonsChanged, this, &DeckView::veil);
    connect(&CallBar::shared(), &CallBar::callChanged, this, &DeckView::callChanged);
    // a tile of All that opens a card picks it, as a word does
    AllCard::hooks().choose = [](const QString& raw) {
        if (const std::optional<DeckCard> card = deckCardFromRaw(raw))
            DeckModel::shared().choose(*card);
    };
    follow(false);
}

QRectF DeckView::boundingRect() const
{
    return {QPointF(0, 0), m_page};
}

QGraphicsObject* DeckView::cardItem(DeckCard card) const
{
    const auto it = m_cards.find(card);
    return it == m_cards.end() ? nullptr : it->second;
}

QGraphicsObject* DeckView::make(DeckCard card)
{
    if (QGraphicsObject* item = cardItem(card))
        return item;
    QGraphicsObject* item = nullptr;
    switch (card) {
    case DeckCard::tovo:
        item = new TovoCard({}, m_page, this);
        break;
    case DeckCard::today:
        item = new TodayCard({}, m_page, this);
        break;
    case DeckCard::timer:
        item = new TimerCard({}, m_page, this);
        break;
    case DeckCard::call:
        item = new CallCard({}, m_page, this);
        break;
    case DeckCard::all: {
        const double notchW = m_notchW;
        item = new AllCard(
            {.callLive = [] { return CallBar::shared().call().has_value(); },
             .tovoOn = [] { return TovoSwitch::on(); },
             .tovoRow =
                 [notchW] { return TovoSwitch::on() && !DeckEarsMath::tovoWordFits(notchW); },
             .claudeCode = [] { return ClaudeHooks::claudeCodeHere(); }},
            m_page, this);
        break;
    }
    case DeckCard::music:
        return nullptr;
    }
    item->setOpacity(0);
    item->setVisible(false);
    m_cards[card] = item;
    veil();
    return item;
}

void DeckView::veil()
{
    const bool veiled = !VeilCenter::shared().reasons().empty();
    for (const auto& [card, item] : m_cards) {
        if (auto* c = qobject_cast<TovoCard*>(item))
            c->setVeiled(veiled);
        else if (auto* c = qobject_cast<TodayCard*>(item))
            c->setVeiled(veiled);
        else if (auto* c = qobject_cast<TimerCard*>(item))
            c->setVeiled(veiled);
    }
}

void DeckView::callChanged()
{
    if (auto* c = qobject_cast<CallCard*>(cardItem(DeckCard::call)))
        c->refresh();
    if (auto* a = qobject_cast<AllCard*>(cardItem(DeckCard::all)))
        a->refresh();
}

void DeckView::follow(bool animated)
{
    const DeckCard card = DeckModel::shared().card();
    // the simple mode's own card: the timer, the call, else the music
    std::optional<DeckCard> want = card;
    if (ModeModel::shared().mode() == OmbryMode::simple && card != DeckCard::timer &&
        card != DeckCard::call)
        want = DeckCard::music;
    if (want == m_shown && m_shown)
        return;
    m_shown = want;
    QGraphicsObject* in = make(*want);
    if (!in)
        in = cardItem(*want);
    for (const auto& [c, item] : m_cards) {
        const bool on = item == in;
        HitGate::set(item, on);
        if (!animated) {
            item->setOpacity(on ? 1 : 0);
            item->setVisible(on);
            continue;
        }
        const double from = item->opacity();
        const double to = on ? 1 : 0;
        if (from == to)
            continue;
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
}
