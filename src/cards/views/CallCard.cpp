#include "cards/views/CallCard.h"

#include "privacy/CallBar.h"
#include "privacy/MicMute.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QTimer>

namespace {

CallCard::Sources withDefaults(CallCard::Sources s)
{
    if (!s.app)
        s.app = []() -> std::optional<QString> {
            const auto& call = CallBar::shared().call();
            return call ? std::optional<QString>(call->name) : std::nullopt;
        };
    if (!s.since)
        s.since = [] { return CallBar::shared().since(); };
    if (!s.muted)
        s.muted = [] { return MicMute::shared().holding(); };
    if (!s.mute)
        s.mute = [] { MicMute::shared().mute(); };
    if (!s.unmute)
        s.unmute = [] { MicMute::shared().unmute(QStringLiteral("tap")); };
    if (!s.end)
        s.end = [] { CallBar::shared().hangUp(); };
    if (!s.now)
        s.now = [] { return QDateTime::currentDateTimeUtc(); };
    return s;
}

NoirButton::Spec muteSpec(bool muted)
{
    return muted ? NoirButton::Spec{.title = QStringLiteral("Unmute"),
                                    .symbol = QStringLiteral("mic.fill"),
                                    .action = NoirAction::unmute}
                 : NoirButton::Spec{.title = QStringLiteral("Mute"),
                                    .symbol = QStringLiteral("mic.slash.fill"),
                                    .action = NoirAction::mute};
}

} // namespace

CallCard::CallCard(Sources sources, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_s(withDefaults(std::move(sources)))
    , m_size(size)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_mute = new NoirButton(
        muteSpec(false),
        [this] {
            if (m_muted)
                m_s.unmute();
            else
                m_s.mute();
            refresh();
        },
        this);
    m_end = new NoirButton(
        {.title = QStringLiteral("End"),
         .symbol = QStringLiteral("phone.down.fill"),
         .action = NoirAction::end},
        [this] { m_s.end(); }, this);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] { update(); });
    m_clock->start();
    refresh();
}

QString CallCard::elapsed(const std::optional<QDateTime>& since, const QDateTime& now)
{
    if (!since)
        return {};
    const qint64 s = std::max<qint64>(0, since->secsTo(now));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void CallCard::refresh()
{
    m_app = m_s.app();
    m_muted = m_s.muted();
    m_mute->setSpec(muteSpec(m_muted));
    m_mute->setVisible(m_app.has_value());
    m_end->setVisible(m_app.has_value());
    layoutButtons();
    update();
}

void CallCard::layoutButtons()
{
    const double gap = 8;
    const double w = NoirButton::widthOf(m_mute->spec()) + gap + NoirButton::widthOf(m_end->spec());
    const double x = (m_size.width() - w) / 2;
    const double y = m_size.height() - 32 - 16;
    m_mute->setPos(x, y);
    m_end->setPos(x + NoirButton::widthOf(m_mute->spec()) + gap, y);
}

void CallCard::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = Color::onShell();
    const double top = 12;
    if (!m_app) {
        painter->restore();
        return;
    }
    Symbols::paint(painter, QStringLiteral("phone.fill"),
                   QRectF(m_size.width() / 2 - 9, top, 18, 18), IOS::green());
    painter->setPen(ink);
    painter->setFont(Font::ui(15, Font::Weight::semibold));
    painter->drawText(QRectF(0, top + 22, m_size.width(), 22), Qt::AlignCenter, *m_app);
    QColor dim = ink;
    dim.setAlphaF(0.65f);
    painter->setPen(dim);
    painter->setFont(Font::ui(13, Font::Weight::medium));
    QString line = elapsed(m_s.since(), m_s.now());
    if (m_muted)
        line = line.isEmpty() ? QStringLiteral("Muted") : line + QStringLiteral(" · Muted");
    painter->drawText(QRectF(0, top + 44, m_size.width(), 18), Qt::AlignCenter, line);
    painter->restore();
}
