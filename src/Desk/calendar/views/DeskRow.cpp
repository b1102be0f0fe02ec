#include "Desk/calendar/views/DeskRow.h"

#include "Desk/DeskText.h"
#include "ui/SheetKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

using namespace SheetKit;

constexpr int kTimeWidth = 96; // pt, the time column
constexpr double kCorner = 5;  // pt
constexpr double kDot = 7;     // pt
constexpr double kSymbol = 12; // pt

QLabel* mark(const QString& symbol, const QString& tip)
{
    auto* l = new QLabel;
    l->setPixmap(SheetKit::symbol(symbol, color(Tone::secondary, l->palette()), kSymbol));
    l->setToolTip(tip);
    return l;
}

} // namespace

QColor DeskRow::colorOf(const std::optional<DeskRGB>& rgb)
{
    if (!rgb)
        return QColor(142, 142, 147); // grey
    return QColor::fromRgbF(float(rgb->r), float(rgb->g), float(rgb->b), 1);
}

DeskRow::DeskRow(const DeskEvent& event, bool veiled, Options options, QWidget* parent)
    : QWidget(parent)
    , m_event(event)
    , m(std::move(options))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(8);

    auto* dot = new QLabel;
    dot->setPixmap(SheetKit::dot(colorOf(event.color), kDot));
    row->addWidget(dot, 0, Qt::AlignVCenter);

    m_when = label(m.when, Text::callout, Tone::secondary);
    setTimeWidth(timeWidth());
    row->addWidget(m_when, 0, Qt::AlignVCenter);

    auto* title = new ElidedLabel(DeskText::title(event, veiled));
    title->setFont(SheetKit::font(Text::callout));
    row->addWidget(title, 1, Qt::AlignVCenter);

    if (event.notion)
        row->addWidget(mark(QStringLiteral("doc.text"),
                            QStringLiteral("From Notion · ") + event.calendarTitle),
                       0, Qt::AlignVCenter);
    if (m.buyer)
        row->addWidget(mark(QStringLiteral("person.crop.circle.badge.checkmark"),
                            QStringLiteral("An TOVO buyer")),
                       0, Qt::AlignVCenter);
    row->addSpacing(4);

    if (event.link) {
        m_join = new QPushButton(QStringLiteral("Join"));
        m_join->setFont(SheetKit::font(Text::caption));
        m_join->setCursor(Qt::ArrowCursor);
        connect(m_join, &QPushButton::clicked, this, [this] {
            if (m.join)
                m.join();
        });
        row->addWidget(m_join, 0, Qt::AlignVCenter);
    }
}

int DeskRow::timeWidth() const
{
    // "now · until 15:30" is wider than the column at the desktop's fonts
    const double words = QFontMetricsF(m_when->font()).horizontalAdvance(m_when->text());
    return std::max({kTimeWidth, m_when->minimumSizeHint().width(), int(std::ceil(words))});
}

void DeskRow::setTimeWidth(int width)
{
    m_when->setFixedWidth(std::max(width, timeWidth()));
}

void DeskRow::paintEvent(QPaintEvent*)
{
    if (!m_hover)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = color(Tone::secondary, palette());
    fill.setAlphaF(0.1f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCorner, kCorner);
    p.fillPath(shape, fill);
}

void DeskRow::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void DeskRow::leaveEvent(QEvent*)
{
    m_hover = false;
    m_pressed = false;
    update();
}

void DeskRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void DeskRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    m_pressed = false;
    if (click && m.open)
        m.open();
}
