#include "cards/views/TovoPillView.h"

#include "Desk/calendar/MeetingPillText.h"
#include "pills/StageRim.h"
#include "pills/TovoPillView.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/Font.h"
#include "ui/Inks.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

constexpr double kPad = 12;        // pt left and right
constexpr double kSlot = 24;       // pt, the symbol's square
constexpr double kGap = 10;        // pt between the slot and the text
constexpr double kLineGap = 1;     // pt between the two lines
constexpr double kCorner = 18;     // pt, the dark plate's corners
constexpr double kFuseLine = 2.5;  // pt
constexpr int kTimelineMs = 60000; // the fuse's refresh

QFont titleFont()
{
    return Font::ui(12, Font::Weight::semibold);
}
QFont lineFont()
{
    return Font::ui(11, Font::Weight::regular);
}
QFont singleFont()
{
    return Font::ui(12, Font::Weight::medium);
}

QColor alpha(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

void drawLine(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color)
{
    p->save();
    p->setFont(font);
    p->setPen(color);
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width(), Qt::TextSingleLine);
    p->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    p->restore();
}

// The reply's message as the gate's content: one line in the line's colour.
class LineItem final : public QGraphicsObject
{
public:
    LineItem(QString text, QColor color, const QSizeF& size, QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_text(std::move(text))
        , m_color(color)
        , m_size(size)
    {}
    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        drawLine(p, boundingRect(), m_text, lineFont(), m_color);
    }

private:
    QString m_text;
    QColor m_color;
    QSizeF m_size;
};

struct FaceOf
{
    bool veiled;
    QColor ink;
    QDateTime now;
    const TovoPillRow::Texts& texts;

    QColor dim() const { return alpha(ink, 0.85); }
    QColor soft() const { return alpha(ink, 0.7); }

    TovoPillRow::Face operator()(const ReplyDTO& reply) const
    {
        return {.symbol = QStringLiteral("bubble.left.fill"),
                .symbolColor = dim(),
                .symbolSize = 10,
                .fuseSlot = true,
                .title = Sensitive::name(reply.who(), veiled),
                .line = TovoPillView::firstWords(reply.text, reply.type),
                .lineColor = soft(),
                .lineGated = true};
    }
    TovoPillRow::Face operator()(const MeetingPill& meeting) const
    {
        QString title = meeting.title.isEmpty() ? QStringLiteral("(no title)") : meeting.title;
        if (veiled)
            title = QStringLiteral("Meeting");
        const bool starting = meeting.phase == DeskClock::Phase::starting;
        return {.symbol =
                    meeting.hasLink ? QStringLiteral("video.fill") : QStringLiteral("calendar"),
                .symbolColor = dim(),
                .title = title,
                .line = MeetingPillText::line(meeting, veiled, now),
                .lineColor = starting ? TovoInk::ripe() : soft()};
    }
    TovoPillRow::Face operator()(const LeadDTO& lead) const
    {
        const bool named = lead.name && !lead.name->isEmpty();
        const QString name =
            Sensitive::name(named ? *lead.name : QStringLiteral("someone"), veiled);
        QStringList parts;
        if (lead.project && !lead.project->isEmpty())
            parts << *lead.project;
        if (texts.leadAgo) {
            const QString ago = texts.leadAgo(lead.receivedAt, now);
            if (!ago.isEmpty())
                parts << ago;
        }
        if (lead.hasPhone.value_or(false))
            parts << QStringLiteral("tap for WhatsApp");
        return {.symbol = QStringLiteral("envelope.badge.fill"),
                .symbolColor = TovoInk::ripe(),
                .title = QStringLiteral("New enquiry · ") + name,
                .line = parts.join(QStringLiteral(" · ")),
                .lineColor = soft()};
    }
    TovoPillRow::Face operator()(const PowerPill& power) const
    {
        return {.symbol = power.symbol,
                .symbolColor = dim(),
                .title = power.title,
                .line = power.line,
                .lineColor = soft()};
    }
    TovoPillRow::Face operator()(const SitePill& site) const
    {
        return {.symbol = QStringLiteral("building.2.fill"),
                .symbolColor = dim(),
                .title = site.title,
                .line = texts.siteLine ? texts.siteLine(site, veiled) : QString(),
                .lineColor = soft()};
    }
    TovoPillRow::Face operator()(const LanePill& lane) const
    {
        const bool needsYou = lane.symbol == QLatin1String("hand.raised.fill");
        return {.symbol = lane.symbol,
                .symbolColor = needsYou ? TovoInk::ripe() : dim(),
                .title = lane.title,
                .line = lane.line,
                .lineColor = soft()};
    }
    TovoPillRow::Face operator()(const NotePill& note) const
    {
        TovoPillRow::Face face{.symbol = note.symbol,
                               .symbolColor = StageRim::color(note.tint, StageClass::personal),
                               .title = note.title,
                               .lineColor =
                                   note.tint == NotePill::Tint::amber ? TovoInk::ripe() : soft()};
        if (!note.line.isEmpty())
            face.line = note.line;
        return face;
    }
    TovoPillRow::Face operator()(const LensPill&) const
    {
        const std::optional<QString> peek =
            texts.lensLine ? texts.lensLine(veiled) : std::optional<QString>();
        return {.symbol = QStringLiteral("text.magnifyingglass"),
                .symbolColor = dim(),
                .symbolSize = 14,
                .title = peek.value_or(QString()),
                .single = true};
    }
};

} // namespace

PillSkin::PillSkin(const QSizeF& size, bool porcelain, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_size(size)
    , m_porcelain(porcelain)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void PillSkin::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paint(painter, boundingRect(), m_porcelain);
}

void PillSkin::paint(QPainter* p, const QRectF& rect, bool porcelain)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    if (!porcelain) {
        p->setBrush(Qt::black);
        p->drawRoundedRect(rect, kCorner, kCorner);
        p->restore();
        return;
    }
    const double r = rect.height() / 2;
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, Porcelain::ivoryTop());
    fill.setColorAt(1, Porcelain::ivoryFoot());
    p->setBrush(fill);
    p->drawRoundedRect(rect, r, r);
    p->setBrush(Qt::NoBrush);
    // inner strokes: half their width inside the edge
    QLinearGradient shine(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p->setPen(QPen(QBrush(shine), 1));
    const QRectF in1 = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p->drawRoundedRect(in1, in1.height() / 2, in1.height() / 2);
    p->setPen(QPen(alpha(Porcelain::ink(), 0.12), 0.75));
    const QRectF in2 = rect.adjusted(0.375, 0.375, -0.375, -0.375);
    p->drawRoundedRect(in2, in2.height() / 2, in2.height() / 2);
    p->restore();
}

TovoPillRow::Texts& TovoPillRow::texts()
{
    static Texts hooks;
    return hooks;
}

TovoPillRow::Face TovoPillRow::face(const PillContent& content, bool veiled, bool porcelain,
                                    const QDateTime& now, const Texts& texts)
{
    const QColor ink = porcelain ? Porcelain::ink() : QColor(Qt::white);
    return std::visit(FaceOf{veiled, ink, now, texts}, content);
}

TovoPillRow::TovoPillRow(const PillContent& content, std::function<void()> onTap, const Inputs& in,
                         QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_content(content)
    , m_onTap(std::move(onTap))
    , m_veil(in.veil ? in.veil : &VeilCenter::shared())
    , m_porcelain(in.porcelain.value_or(Porcelain::on()))
    , m_now(in.now)
    , m_timer(new QTimer(this))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    auto* skin = new PillSkin(QSizeF(width, height), m_porcelain, this);
    skin->setFlag(QGraphicsItem::ItemStacksBehindParent);
    m_tickAt = now();
    if (std::holds_alternative<ReplyDTO>(m_content)) {
        // the timeline counts from the moment the row is built
        m_timer->setInterval(kTimelineMs);
        connect(m_timer, &QTimer::timeout, this, &TovoPillRow::tick);
        m_timer->start();
        rebuildGate();
    }
    connect(m_veil, &VeilCenter::reasonsChanged, this, [this] { update(); });
}

QDateTime TovoPillRow::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QColor TovoPillRow::ink(double opacity) const
{
    return alpha(m_porcelain ? Porcelain::ink() : QColor(Qt::white), opacity);
}

bool TovoPillRow::veiled() const
{
    return m_veil && !m_veil->reasons().empty();
}

std::optional<Fuse> TovoPillRow::fuse() const
{
    const auto* reply = std::get_if<ReplyDTO>(&m_content);
    if (!reply)
        return std::nullopt;
    return FuseRules::fuse(reply->windowEndsAt, m_tickAt);
}

void TovoPillRow::tick()
{
    m_tickAt = now();
    update();
}

QRectF TovoPillRow::titleRect() const
{
    const Face f = face(m_content, veiled(), m_porcelain, m_tickAt, texts());
    const double x = kPad + kSlot + kGap;
    const double w = width - x - kPad;
    const double h1 = QFontMetricsF(f.single ? singleFont() : titleFont()).height();
    if (!f.line)
        return {x, (height - h1) / 2, w, h1};
    const double h2 = QFontMetricsF(lineFont()).height();
    return {x, (height - h1 - kLineGap - h2) / 2, w, h1};
}

QRectF TovoPillRow::lineRect() const
{
    const QRectF title = titleRect();
    const double h2 = QFontMetricsF(lineFont()).height();
    return {title.left(), title.bottom() + kLineGap, title.width(), h2};
}

void TovoPillRow::rebuildGate()
{
    const auto* reply = std::get_if<ReplyDTO>(&m_content);
    if (!reply || !m_veil)
        return;
    const QRectF rect = lineRect();
    const QString text = TovoPillView::firstWords(reply->text, reply->type);
    const QColor color = ink(0.7);
    m_gate = new VeilGateItem(
        *m_veil, rect.size(),
        [text, color, size = rect.size()](QGraphicsItem* parent) -> QGraphicsItem* {
            return new LineItem(text, color, size, parent);
        },
        this);
    m_gate->setPos(rect.topLeft());
}

QPainterPath TovoPillRow::shape() const
{
    QPainterPath path;
    path.addRoundedRect(boundingRect(), kCorner, kCorner);
    return path;
}

void TovoPillRow::paintFuseSlot(QPainter* p, const QRectF& slot) const
{
    const QRectF ring = slot.adjusted(kFuseLine / 2, kFuseLine / 2, -kFuseLine / 2, -kFuseLine / 2);
    p->save();
    p->setBrush(Qt::NoBrush);
    if (const std::optional<Fuse> f = fuse()) {
        p->setPen(QPen(ink(), kFuseLine, Qt::SolidLine, Qt::RoundCap));
        // the share left, from the top, clockwise
        const int span = -int(std::lround(std::clamp(f->fraction, 0.0, 1.0) * 360 * 16));
        p->drawArc(ring, 90 * 16, span);
    } else {
        p->setPen(QPen(ink(0.25), kFuseLine));
        p->drawEllipse(ring);
    }
    p->restore();
}

void TovoPillRow::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    p->setRenderHint(QPainter::Antialiasing);
    const bool hidden = veiled();
    const Face f = face(m_content, hidden, m_porcelain, m_tickAt, texts());
    const QRectF slot(kPad, (height - kSlot) / 2, kSlot, kSlot);
    if (f.fuseSlot)
        paintFuseSlot(p, slot);
    const QRectF glyph(slot.center().x() - f.symbolSize / 2, slot.center().y() - f.symbolSize / 2,
                       f.symbolSize, f.symbolSize);
    if (!f.symbol.isEmpty())
        Symbols::paint(p, f.symbol, glyph, f.symbolColor);
    drawLine(p, titleRect(), f.title, f.single ? singleFont() : titleFont(), ink());
    // the gated line is the gate's own drawing
    if (f.line && !f.lineGated)
        drawLine(p, lineRect(), *f.line, lineFont(), f.lineColor);
}

void TovoPillRow::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_pressed = shape().contains(event->pos());
    event->setAccepted(m_pressed);
}

void TovoPillRow::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool inside = shape().contains(event->pos());
    if (m_pressed && inside && m_onTap)
        m_onTap();
    m_pressed = false;
}
