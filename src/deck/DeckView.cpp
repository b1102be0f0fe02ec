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
#include "deck/views/SimpleDeck.h"
#include "media/views/HomeView.h"
#include "privacy/CallBar.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "ui/BlitCache.h"
#include "ui/MT.h"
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
    m_simple = new SimpleDeck(m_home, page, {}, this);
    m_simple->setVisible(false);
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
    // a card only fades, moves and scales with the opening: painted once, blitted
    BlitCache::attach(item);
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
    if (ModeModel::shared().mode() == OmbryMode::simple) {
        // the simple mode's own card in place of the row; the music view is shared
        for (const auto& [c, item] : m_cards)
            if (c != DeckCard::music)
                SimpleDeck::fade(item, false, animated);
        m_shown = card;
        m_shownFull = false;
        m_simple->setCard(card, animated);
        return;
    }
    m_simple->leave(animated);
    if (card == m_shown && m_shownFull)
        return;
    m_shown = card;
    m_shownFull = true;
    QGraphicsObject* in = make(card);
    if (!in)
        in = cardItem(card);
    for (const auto& [c, item] : m_cards)
        SimpleDeck::fade(item, item == in, animated);
}
