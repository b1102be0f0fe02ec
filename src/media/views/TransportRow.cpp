#include "media/views/TransportRow.h"

#include "media/NowPlaying.h"
#include "media/views/HomeView.h"

#include <QPainter>

TransportRow::TransportRow(NowPlaying* nowPlaying, const Parts& parts, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_nowPlaying(nowPlaying)
    , m_whitePlay(parts.whitePlay)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_previous = new Control(
        QStringLiteral("backward.fill"), 15, Control::Wiggle::backward, false,
        [this] { skip(false); }, this);
    m_middle = new Control(
        QStringLiteral("play.fill"), parts.whitePlay ? 17 : 22, Control::Wiggle::none, true,
        [this] {
            if (m_nowPlaying)
                m_nowPlaying->playPause();
        },
        this);
    m_next = new Control(
        QStringLiteral("forward.fill"), 15, Control::Wiggle::forward, false, [this] { skip(true); },
        this);
    m_middle->setPos(30 + spacing, 0);
    m_next->setPos(2 * (30 + spacing), 0);
    if (parts.whitePlay)
        m_middle->setInk(Qt::black);
    if (nowPlaying)
        connect(nowPlaying, &NowPlaying::isPlayingChanged, this, &TransportRow::refresh);
    refresh();
}

void TransportRow::refresh()
{
    const bool playing = m_nowPlaying && m_nowPlaying->isPlaying();
    m_middle->setIcon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
}

void TransportRow::skip(bool forward)
{
    if (forward)
        m_next->setTaps(++m_nextTaps);
    else
        m_previous->setTaps(++m_previousTaps);
    if (!m_nowPlaying)
        return;
    m_nowPlaying->setIntent(forward ? NowPlaying::Intent::next : NowPlaying::Intent::previous);
    m_nowPlaying->send(forward ? QStringLiteral("next track") : QStringLiteral("previous track"),
                       0.25);
}

void TransportRow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_whitePlay)
        return;
    // the white play disc behind the middle symbol
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawEllipse(QRectF(30 + spacing, 0, 30, 30).adjusted(-1, -1, 1, 1));
}
