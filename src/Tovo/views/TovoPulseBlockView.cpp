#include "Tovo/views/TovoPulseBlockView.h"

#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/TovoLive.h"
#include "privacy/VeilCenter.h"
#include "ui/Font.h"
#include "ui/Inks.h"
#include "ui/Symbols.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double kPadX = 4;       // pt each side of a row
constexpr double kPadY = 1;       // pt above and below a row
constexpr double kRowGap = 3;     // pt between rows
constexpr double kMinSpace = 4;   // pt at least between a label and its figure
constexpr double kTick = 60;      // s between two redraws of the block
constexpr double kMessageGap = 5; // pt between the symbol and the sentence

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QFont valueFont()
{
    return Font::ui(12, Font::Weight::semibold);
}

QFont detailFont()
{
    return Font::ui(10, Font::Weight::regular);
}

QFont messageFont()
{
    return Font::ui(11, Font::Weight::regular);
}

QFont noteFont()
{
    return Font::ui(9, Font::Weight::regular);
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

double firstLineHeight(bool alarm)
{
    const QFontMetricsF label(PulseRowView::labelFont(alarm));
    const QFontMetricsF value(valueFont());
    return std::max(label.ascent(), value.ascent()) + std::max(label.descent(), value.descent());
}

} // namespace

PulseRowView::PulseRowView(const PulseLine& line, double width, Actions actions,
                           QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_line(line)
    , m_width(width)
    , m_actions(std::move(actions))
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

QFont PulseRowView::labelFont(bool alarm)
{
    return Font::ui(11, alarm ? Font::Weight::semibold : Font::Weight::regular);
}

QColor PulseRowView::labelInk(bool alarm)
{
    return alarm ? TovoInk::terracotta() : white(0.6);
}

QRectF PulseRowView::boundingRect() const
{
    double h = kPadY + firstLineHeight(m_line.alarm) + kPadY;
    if (m_line.detail)
        h += lineHeight(detailFont());
    return {0, 0, m_width, h};
}

void PulseRowView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        QPainterPath plate;
        plate.addRoundedRect(box, 5, 5);
        painter->fillPath(plate, white(0.08));
    }
    const QFont label = labelFont(m_line.alarm);
    const QFontMetricsF lm(label);
    const QFontMetricsF vm(valueFont());
    const double baseline = kPadY + std::max(lm.ascent(), vm.ascent());
    const double inner = m_width - 2 * kPadX;
    const double valueW = std::min(vm.horizontalAdvance(m_line.value), inner);
    painter->setFont(valueFont());
    painter->setPen(Qt::white);
    painter->drawText(QPointF(m_width - kPadX - valueW, baseline),
                      vm.elidedText(m_line.value, Qt::ElideRight, inner));
    painter->setFont(label);
    painter->setPen(labelInk(m_line.alarm));
    const double labelRoom = std::max(0.0, inner - valueW - kMinSpace);
    painter->drawText(QPointF(kPadX, baseline),
                      lm.elidedText(m_line.label, Qt::ElideRight, labelRoom));
    if (m_line.detail) {
        const QFontMetricsF dm(detailFont());
        painter->setFont(detailFont());
        painter->setPen(white(0.5));
        const double top = kPadY + firstLineHeight(m_line.alarm);
        painter->drawText(QPointF(kPadX, top + dm.ascent()),
                          dm.elidedText(*m_line.detail, Qt::ElideMiddle, inner));
    }
    painter->restore();
}

void PulseRowView::activate()
{
    const bool shared = m_actions.sharing ? m_actions.sharing() : true;
    const std::optional<QUrl> url =
        !shared && m_actions.webURL ? m_actions.webURL(m_line.anchor) : std::nullopt;
    if (!url) {
        if (m_actions.beep)
            m_actions.beep();
        return;
    }
    if (m_actions.open)
        m_actions.open(*url);
}

void PulseRowView::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    m_hover = true;
    update();
}

void PulseRowView::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_hover = false;
    update();
}

void PulseRowView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void PulseRowView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (boundingRect().contains(event->pos()))
        activate();
}

TovoPulseBlockView::TovoPulseBlockView(double width, QGraphicsItem* parent)
    : TovoPulseBlockView(Inputs{}, width, parent)
{}

TovoPulseBlockView::TovoPulseBlockView(const Inputs& in, double width, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_in(in)
    , m_live(in.live ? in.live : &TovoLive::shared())
    , m_veil(in.veil ? in.veil : &VeilCenter::shared())
    , m_width(width)
    , m_clock(new QTimer(this))
{
    setAcceptedMouseButtons(Qt::NoButton);
    PulseRowView::Actions& a = m_in.actions;
    if (!a.sharing)
        a.sharing = [veil = m_veil] { return !veil || veil->sharing(); };
    if (!a.webURL)
        a.webURL = [live = m_live](const QString& anchor) -> std::optional<QUrl> {
            return live ? live->webURL(anchor) : std::nullopt;
        };
    if (!a.open)
        a.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!a.beep)
        a.beep = [] { QApplication::beep(); };
    m_clock->setInterval(int(kTick * 1000));
    connect(m_clock, &QTimer::timeout, this, &TovoPulseBlockView::tick);
    m_clock->start();
    if (m_live) {
        connect(m_live, &TovoLive::changed, this, &TovoPulseBlockView::tick);
        connect(&m_live->hub(), &TovoHub::changed, this, &TovoPulseBlockView::tick);
    }
    if (m_veil)
        connect(m_veil, &VeilCenter::reasonsChanged, this, &TovoPulseBlockView::tick);
    tick();
}

QDateTime TovoPulseBlockView::now() const
{
    return m_in.now ? m_in.now() : QDateTime::currentDateTimeUtc();
}

void TovoPulseBlockView::tick()
{
    const bool veiled = m_veil && !m_veil->reasons().empty();
    const PulseBlock block = m_live ? m_live->block(veiled, now()) : PulseBlock(PulseHidden{});
    if (m_built && block == m_block)
        return;
    m_built = true;
    m_block = block;
    for (PulseRowView* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    prepareGeometryChange();
    m_height = 0;
    if (const auto* message = std::get_if<PulseMessage>(&m_block)) {
        const QRectF text(10 + kMessageGap, 0, m_width - 10 - kMessageGap, 1000);
        const QRectF used =
            QFontMetricsF(messageFont()).boundingRect(text, Qt::TextWordWrap, message->text);
        m_height = std::min(used.height(), 2 * QFontMetricsF(messageFont()).lineSpacing());
    } else if (const auto* rows = std::get_if<PulseRows>(&m_block)) {
        double y = 0;
        for (const PulseLine& line : rows->lines) {
            auto* row = new PulseRowView(line, m_width, m_in.actions, this);
            row->setPos(0, y);
            m_rows.append(row);
            y += row->boundingRect().height() + kRowGap;
        }
        if (rows->note)
            y += lineHeight(noteFont());
        else if (!m_rows.isEmpty())
            y -= kRowGap;
        m_height = y;
    }
    update();
}

void TovoPulseBlockView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (const auto* message = std::get_if<PulseMessage>(&m_block)) {
        const QFontMetricsF fm(messageFont());
        const double first = fm.height();
        Symbols::paint(painter, QStringLiteral("building.2"), QRectF(0, (first - 10) / 2, 10, 10),
                       white(0.6));
        painter->setFont(messageFont());
        painter->setPen(white(0.6));
        painter->drawText(QRectF(10 + kMessageGap, 0, m_width - 10 - kMessageGap, m_height),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, message->text);
    } else if (const auto* rows = std::get_if<PulseRows>(&m_block)) {
        if (rows->note) {
            const QFontMetricsF fm(noteFont());
            painter->setFont(noteFont());
            painter->setPen(white(0.45));
            painter->drawText(QPointF(0, m_height - fm.height() + fm.ascent()),
                              fm.elidedText(*rows->note, Qt::ElideRight, m_width));
        }
    }
    painter->restore();
}
