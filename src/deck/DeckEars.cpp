#include "deck/DeckEars.h"

#include "Tovo/connection/TovoStatus.h"
#include "base/Log.h"
#include "deck/DeckEarsMath.h"
#include "deck/DeckModel.h"
#include "deck/OpenVolumeEars.h"
#include "deck/views/SettingsEarWord.h"
#include "media/VolumeShown.h"
#include "notch/GestureBridge.h"
#include "notch/MotionItems.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "settings/ModeModel.h"
#include "shelf/Shelf.h"
#include "ui/Bands.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/TextLines.h"
#include "ui/TokenAnimation.h"
#include "ui/Transitions.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

DeckWordItem::DeckWordItem(DeckWord word, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_word(word)
    , m_press(this)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(DeckWords::help(word));
    setAcceptHoverEvents(true);
}

void DeckWordItem::setBox(double width, double bandHeight)
{
    const double h = std::max(bandHeight, 28.0);
    if (width == m_width && h == m_height && bandHeight == m_bandHeight)
        return;
    prepareGeometryChange();
    m_width = width;
    m_height = h;
    m_bandHeight = bandHeight;
}

QRectF DeckWordItem::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height).united(badgeRect());
}

QRectF DeckWordItem::badgeRect() const
{
    if (m_word != DeckWord::shelf || m_badge <= 0)
        return {};
    const QFont badge = Font::ui(10, Font::Weight::semibold);
    const double w = QFontMetricsF(badge).horizontalAdvance(QString::number(m_badge));
    const QRectF plate = plateRect();
    // a box taller than a low band overhangs it: the screen's edge is the band's top
    const double bandTop = (m_height - m_bandHeight) / 2;
    return {plate.right() - w + 2, std::max(plate.top() - 5, bandTop), w, 12};
}

void DeckWordItem::setMarked(bool marked)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    const double from = m_mark;
    const double to = marked ? 1 : 0;
    auto* anim = new TokenAnimation(MT::anim(MT::pill), 0, this);
    connect(anim, &TokenAnimation::valueChanged, this, [this, from, to](double v) {
        m_mark = from + (to - from) * std::clamp(v, 0.0, 1.2);
        update();
    });
    connect(anim, &QAbstractAnimation::finished, this, [this] {
        m_mark = m_marked ? 1 : 0;
        update();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void DeckWordItem::setBadge(int count)
{
    if (m_badge == count)
        return;
    prepareGeometryChange(); // the badge's width joins the bounds
    m_badge = count;
}

void DeckWordItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r(0, 0, m_width, m_height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, r);
    const QRectF plate = plateRect();
    if (m_mark > 0.001) {
        QColor fill = Color::onShell();
        fill.setAlphaF(float(0.12 * std::clamp(m_mark, 0.0, 1.0)));
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        Bands::roundedRect(painter, plate, 11, 11);
    }
    QColor ink = Color::onShell();
    ink.setAlphaF(float(0.65 + 0.35 * std::clamp(m_mark, 0.0, 1.0)));
    painter->setPen(ink);
    painter->setFont(Font::ui(13, Font::Weight::medium));
    TextLines::draw(painter, plate, Qt::AlignCenter, DeckWords::title(m_word));
    if (const QRectF badge = badgeRect(); !badge.isEmpty()) {
        QColor dim = Color::onShell();
        dim.setAlphaF(0.65f);
        painter->setPen(dim);
        painter->setFont(Font::ui(10, Font::Weight::semibold));
        TextLines::draw(painter, badge, Qt::AlignLeft | Qt::AlignTop, QString::number(m_badge));
    }
    painter->restore();
}

void DeckWordItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void DeckWordItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (QRectF(0, 0, m_width, m_height).contains(event->pos()) && onTap)
        onTap(m_word);
}

DeckEars::DeckEars(const Inputs& in, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(in)
{
    if (!m.deck)
        m.deck = &DeckModel::shared();
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_row = new GroupItem(this);
    // each ear is revealed from its edge beside the camera
    Reveal left(0, Reveal::Axis::c);
    left.anchor = {1, 0};
    Reveal right(0, Reveal::Axis::c);
    right.anchor = {0, 0};
    m_leftEar = new RevealItem(m.motion, left, {}, m_row);
    m_rightEar = new RevealItem(m.motion, right, {}, m_row);
    m_volume = new OpenVolumeEars(m.motion, m.ambience, this);
    m_volume->setZValue(1);
    const auto again = [this] { rebuild(); };
    if (m.state) {
        connect(m.state, &NotchState::tabChanged, this, again);
        connect(m.state, &NotchState::notchSizeChanged, this, again);
        connect(m.state, &NotchState::momentChanged, this, again);
        connect(m.state, &NotchState::shortCardChanged, this, again);
    }
    if (m.shelf)
        connect(m.shelf, &Shelf::itemsChanged, this, again);
    connect(m.deck, &DeckModel::cardChanged, this, again);
    connect(&ModeModel::shared(), &ModeModel::modeChanged, this, again);
    if (m.motion)
        connect(m.motion, &NotchMotion::changed, this, &DeckEars::fade);
    FirstShow::when(this, [this] {
        m_seen = true;
        rebuild();
    });
}

std::optional<DeckWord> DeckEars::fifth() const
{
    if (!m.state || ModeModel::shared().mode() != OmbryMode::full || m.state->shortCard())
        return std::nullopt;
    const std::optional<ShortMoment> moment = m.state->moment();
    if (!moment)
        return std::nullopt;
    return *moment == ShortMoment::timer ? DeckWord::timer : DeckWord::call;
}

void DeckEars::rebuild()
{
    if (!m_seen)
        return;
    const QSizeF notch = m.state ? m.state->notchSize() : QSizeF(190, 32);
    const double w = notch.width();
    const bool tovoOn = TovoSwitch::on();
    const std::optional<DeckWord> five = fifth();
    const bool simple = ModeModel::shared().mode() == OmbryMode::simple;
    const double g = DeckEarsMath::overflow(tovoOn, w, five);
    const double earW = DeckEarsMath::room(w) + g;
    const QRectF band(m.mid - DeckEarsMath::bandW / 2 - g, 0, DeckEarsMath::bandW + 2 * g,
                      notch.height());
    if (band != m_band) {
        prepareGeometryChange();
        m_band = band;
    }
    m_volume->setBand(band.left(), band.width(), band.height(), earW);

    std::vector<DeckEarsMath::Box> boxes;
    {
        std::vector<DeckWord> all;
        for (const DeckEarsMath::Box& b : DeckEarsMath::boxes(w, m.mid, tovoOn, five))
            all.push_back(b.word);
        const std::vector<DeckWord> kept = DeckEarsMath::kept(ModeModel::shared().mode(), all);
        for (const DeckEarsMath::Box& b : DeckEarsMath::boxes(w, m.mid, tovoOn, five))
            if (std::find(kept.begin(), kept.end(), b.word) != kept.end())
                boxes.push_back(b);
    }
    bool tovoShown = false;
    for (const DeckEarsMath::Box& b : boxes)
        tovoShown = tovoShown || b.word == DeckWord::tovo;
    const DeckWord marked = DeckEarsMath::marked({
        .shelfPage = m.state && m.state->tab() == NotchState::Tab::shelf,
        .fifth = five,
        .card = m.deck->card(),
        .tovoShown = tovoShown,
    });

    QStringList where; // from the notch's centre, for the screen tests
    for (const DeckEarsMath::Box& b : boxes)
        where << QString::asprintf("%s %.0f…%.0f", qPrintable(toRaw(b.word)), b.minX - m.mid,
                                   b.maxX - m.mid);
    if (simple) // the settings word's box, beside the camera on the right
        where << QString::asprintf("settings %.0f…%.0f", w / 2 + DeckEarsMath::cameraGap,
                                   w / 2 + DeckEarsMath::cameraGap + SettingsEarWord::width());
    if (const QString line = where.join(QStringLiteral(", ")); line != m_logged) {
        m_logged = line;
        Log::line("[deck]", QStringLiteral("words ") + line);
    }

    QRectF leftEar;
    QRectF rightEar;
    for (const DeckEarsMath::Box& b : boxes) {
        QRectF& ear = b.maxX <= m.mid ? leftEar : rightEar;
        ear = ear.united(QRectF(b.minX, 0, b.maxX - b.minX, notch.height()));
    }
    // Simple's right ear holds the Settings word, from the camera's edge outwards
    if (simple) {
        if (!m_settings) {
            m_settings = new SettingsEarWord(m_rightEar);
        }
        m_settings->setHeight(notch.height());
        const double x = m.mid + w / 2 + DeckEarsMath::cameraGap;
        m_settings->setPos(x, (notch.height() - m_settings->boundingRect().height()) / 2);
        rightEar = QRectF(x, 0, m_settings->boundingRect().width(), notch.height());
        m_settings->setVisible(true);
    } else if (m_settings) {
        m_settings->setVisible(false);
    }
    m_leftEar->setRect(leftEar);
    m_rightEar->setRect(rightEar);

    std::vector<DeckWordItem*> kept;
    for (const DeckEarsMath::Box& b : boxes) {
        RevealItem* ear = b.maxX <= m.mid ? m_leftEar : m_rightEar;
        auto it = std::find_if(m_words.begin(), m_words.end(),
                               [&](DeckWordItem* item) { return item->word() == b.word; });
        DeckWordItem* item = nullptr;
        if (it != m_words.end()) {
            item = *it;
            m_words.erase(it);
            item->setParentItem(ear);
        } else {
            item = new DeckWordItem(b.word, ear);
            item->onTap = [this](DeckWord word) { tap(word); };
        }
        item->setBox(b.maxX - b.minX, notch.height());
        item->setPos(b.minX, (notch.height() - std::max(notch.height(), 28.0)) / 2);
        item->setMarked(b.word == marked);
        item->setBadge(m.shelf ? int(m.shelf->items().size()) : 0);
        kept.push_back(item);
    }
    for (DeckWordItem* gone : m_words)
        gone->deleteLater();
    m_words = kept;
    fade();
}

void DeckEars::fade()
{
    const double vol = m.motion ? m.motion->vol().x : 0;
    const double open = m.motion ? m.motion->ph().x : 1;
    const double tall = m.motion ? m.motion->tall().x : 0;
    const double page = m.motion ? std::clamp(m.motion->page().x, 0.0, 1.0) : 0;
    // the words give way to the volume, and to the tall deck, which rises
    // through their band; over the tall grid they stay, the way back to the cards
    const double s = VolumeShown::level(vol);
    const TallFade tallFade{0, 0.6590909090909091, true};
    const double kept = tallFade.opacity(tall) + (1 - tallFade.opacity(tall)) * page;
    m_row->setOpacity((1 - s) * kept);
    HitGate::set(m_row, s < 0.5 && (tallFade.takesHits(tall) || page > 0.5));
    const double ears = VolumeShown::ears(vol, open);
    m_volume->setVisible(ears > 0.002);
    m_volume->setOpacity(ears);
}

void DeckEars::setVolume(double sys, const VolumeRoute& route)
{
    m_volume->setSys(sys);
    m_volume->setRoute(route);
}

void DeckEars::tap(DeckWord word)
{
    const std::optional<DeckCard> card = DeckWords::card(word);
    if (!card) {
        if (m.bridge)
            m.bridge->onTab(NotchState::Tab::shelf);
        return;
    }
    m.deck->choose(*card); // the deck view animates the change with the card token
    if (m.bridge && m.state && m.state->tab() != NotchState::Tab::home)
        m.bridge->onTab(NotchState::Tab::home);
}
