#include "Desk/TimerViews.h"

#include "Desk/TimerRules.h"
#include "Desk/widgets/WidgetsWindow.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/TabularDigits.h"
#include "ui/ViewKit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QDateTime timeOf(const std::function<QDateTime()>& clock)
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

// Shown: visible in a scene (a scene drawn into a picture counts too).
bool onScreen(const QGraphicsItem* item)
{
    return item->isVisible() && item->scene();
}

// A count-down that comes on screen starts the tick again.
void wakeWhenShown(const QGraphicsItem* item, QGraphicsItem::GraphicsItemChange change)
{
    if ((change == QGraphicsItem::ItemVisibleHasChanged ||
         change == QGraphicsItem::ItemSceneHasChanged) &&
        onScreen(item))
        TimerTick::shared().wake();
}

} // namespace

TimerTick& TimerTick::shared()
{
    static QPointer<TimerTick> instance;
    if (!instance)
        instance = new TimerTick(QCoreApplication::instance());
    return *instance;
}

TimerTick::TimerTick(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TimerTick::tick);
}

void TimerTick::join(QObject* view, std::function<bool()> shown, std::function<void()> refresh)
{
    m_views.push_back({view, std::move(shown), std::move(refresh)});
    wake();
}

void TimerTick::wake()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void TimerTick::tick()
{
    std::erase_if(m_views, [](const View& v) { return !v.view; });
    bool any = false;
    // a refresh may add views: walk a copy
    const std::vector<View> views = m_views;
    for (const View& v : views) {
        if (!v.view || !v.shown())
            continue;
        any = true;
        v.refresh();
    }
    if (!any)
        m_timer.stop();
}

TimerLeftText::TimerLeftText(const QFont& font, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_font(font)
{
    setAcceptedMouseButtons(Qt::NoButton);
    TimerTick::shared().join(
        this, [this] { return onScreen(this); },
        [this] {
            if (m_timer)
                setText(TimerRules::countdown(*m_timer, timeOf(clock)));
        });
}

QVariant TimerLeftText::itemChange(GraphicsItemChange change, const QVariant& value)
{
    wakeWhenShown(this, change);
    return QGraphicsObject::itemChange(change, value);
}

void TimerLeftText::setText(const QString& text)
{
    if (text == m_text)
        return;
    prepareGeometryChange();
    m_text = text;
}

QRectF TimerLeftText::boundingRect() const
{
    const QFontMetricsF fm(m_font);
    return {0, 0, std::ceil(TabularDigits::width(m_text, fm)), std::ceil(fm.height())};
}

void TimerLeftText::show(const DeskTimer& timer, const QDateTime& now)
{
    m_timer = timer;
    setText(TimerRules::countdown(timer, now));
}

void TimerLeftText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QFontMetricsF fm(m_font);
    painter->setFont(m_font);
    painter->setPen(Color::onShell());
    TabularDigits::draw(painter, QPointF(0, fm.ascent()), m_text, fm);
}

namespace {

constexpr double kInsetX = 7; // pt, the capsule around the stack
constexpr double kInsetY = 3;
constexpr double kSymbol = 10;
constexpr double kGap = 4;

QFont chipFont()
{
    return Font::ui(11, Font::Weight::semibold);
}

} // namespace

TimerLeftLabel::TimerLeftLabel(const DeskTimer& timer, QWidget* parent)
    : QLabel(parent)
    , m_timer(timer)
{
    setTextFormat(Qt::PlainText);
    refresh();
    TimerTick::shared().join(
        this, [this] { return isVisible(); }, [this] { refresh(); });
}

void TimerLeftLabel::refresh()
{
    const QString text = TimerRules::countdown(m_timer, timeOf(clock));
    if (text == QLabel::text())
        return;
    setText(text);
    updateGeometry();
}

QSize TimerLeftLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    return {int(std::ceil(TabularDigits::width(text(), fm))), int(std::ceil(fm.height()))};
}

void TimerLeftLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetricsF fm(font());
    p.setPen(palette().color(QPalette::WindowText));
    const double x = width() - TabularDigits::width(text(), fm);
    TabularDigits::draw(&p, QPointF(x, (height() - fm.height()) / 2 + fm.ascent()), text(), fm);
}

void TimerLeftLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    refresh();
    TimerTick::shared().wake();
}

TimerChip::TimerChip(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setVisible(false);
    TimerTick::shared().join(
        this, [this] { return onScreen(this); },
        [this] {
            if (m_first)
                setText(TimerRules::countdown(*m_first, timeOf(clock)));
        });
}

QVariant TimerChip::itemChange(GraphicsItemChange change, const QVariant& value)
{
    wakeWhenShown(this, change);
    return QGraphicsObject::itemChange(change, value);
}

void TimerChip::setText(const QString& text)
{
    if (text == m_text)
        return;
    prepareGeometryChange();
    m_text = text;
}

QRectF TimerChip::boundingRect() const
{
    const QFontMetricsF fm(chipFont());
    const double text = std::ceil(TabularDigits::width(m_text, fm));
    return {0, 0, kInsetX + kSymbol + kGap + text + kInsetX, std::ceil(fm.height()) + 2 * kInsetY};
}

void TimerChip::show(const QList<DeskTimer>& timers, const QDateTime& now)
{
    const QList<DeskTimer> live = TimerRules::running(timers, now);
    setVisible(!live.isEmpty());
    if (live.isEmpty()) {
        m_first.reset();
        return;
    }
    m_first = live.front();
    setToolTip(m_first->label.isEmpty() ? QStringLiteral("Timer") : m_first->label);
    setText(TimerRules::countdown(*m_first, now));
}

void TimerChip::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = Color::onShell();
    fill.setAlphaF(0.12f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(r, r.height() / 2, r.height() / 2);
    QColor ink = Color::onShell();
    ink.setAlphaF(0.85f);
    Symbols::paint(painter, QStringLiteral("timer"),
                   QRectF(kInsetX, (r.height() - kSymbol) / 2, kSymbol, kSymbol), ink);
    const QFontMetricsF fm(chipFont());
    painter->setPen(ink);
    painter->setFont(chipFont());
    const double baseline = (r.height() - fm.height()) / 2 + fm.ascent();
    TabularDigits::draw(painter, QPointF(kInsetX + kSymbol + kGap, baseline), m_text, fm);
    painter->restore();
}

void TimerChip::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void TimerChip::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!boundingRect().contains(event->pos()))
        return;
    if (onTap)
        onTap();
    else
        WidgetsWindow::show();
}
