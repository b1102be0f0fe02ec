#include "cards/views/AllCard.h"

#include "cards/ToolsCard.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/Porcelain.h"
#include "ui/StyleA.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool read(const std::function<bool()>& f)
{
    return f && f();
}

QFont lineFont()
{
    return Porcelain::nsFont(11, Font::Weight::medium);
}

constexpr double kChipPad = 8;
constexpr double kButton = 28;
constexpr double kNameWidth = 62;

} // namespace

namespace AllTiles {

QString symbol(const QString& item)
{
    if (const ToolsCard::Tool* t = ToolsCard::tool(item))
        return t->icon;
    if (item == QLatin1String("Timer"))
        return QStringLiteral("timer");
    if (item == QLatin1String("This call"))
        return QStringLiteral("phone.fill");
    if (item == QLatin1String("Veil"))
        return QStringLiteral("eye.slash");
    if (item == QLatin1String("AirPods"))
        return QStringLiteral("airpods");
    if (item == QLatin1String("TOVO figures"))
        return QStringLiteral("chart.bar.fill");
    return QStringLiteral("questionmark");
}

QColor color(const QString& item)
{
    if (const ToolsCard::Tool* t = ToolsCard::tool(item))
        return t->color;
    if (item == QLatin1String("Timer"))
        return IOS::orange();
    if (item == QLatin1String("This call"))
        return IOS::green();
    if (item == QLatin1String("TOVO figures"))
        return StyleA::cobalt();
    if (item == QLatin1String("AirPods"))
        return IOS::gray();
    return IOS::graphite();
}

} // namespace AllTiles

AllCard::Hooks& AllCard::hooks()
{
    static Hooks h;
    return h;
}

AllCard::AllCard(Inputs inputs, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_in(std::move(inputs))
    , m_size(size)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    refresh();
}

void AllCard::refresh()
{
    m_callLive = read(m_in.callLive);
    m_groups = AllRules::groups({.callLive = m_callLive,
                                 .tovoOn = read(m_in.tovoOn),
                                 .tovoRow = read(m_in.tovoRow),
                                 .claudeCode = read(m_in.claudeCode)});
    const bool kept = std::any_of(m_groups.begin(), m_groups.end(),
                                  [&](const AllRules::Group& g) { return g.moment == m_moment; });
    // a live call opens on its own moment
    if (m_callLive)
        m_moment = AllRules::Moment::call;
    else if (!kept)
        m_moment = AllRules::Moment::day;
    relayout();
}

void AllCard::setMoment(AllRules::Moment moment)
{
    if (m_moment == moment)
        return;
    m_moment = moment;
    relayout();
}

QStringList AllCard::shownItems() const
{
    for (const AllRules::Group& g : m_groups)
        if (g.moment == m_moment)
            return AllRules::shownNow(g.items, m_callLive);
    return {};
}

void AllCard::relayout()
{
    Layout l;
    const QFontMetricsF fm(lineFont());
    const double left = std::max(0.0, (m_size.width() - tilesWidth) / 2);
    double x = left;
    for (const AllRules::Group& g : m_groups) {
        const double w = std::ceil(fm.horizontalAdvance(AllRules::title(g.moment))) + 2 * kChipPad;
        l.moments.push_back({g.moment, QRectF(x, 0, w, lineHeight)});
        x += w + 2;
    }
    const double right = m_size.width() - left;
    l.discover = QRectF(right - kButton, 0, kButton, kButton);
    l.settings = QRectF(right - 2 * kButton, 0, kButton, kButton);
    const double column = tilesWidth / 7;
    const double top = lineHeight + 4;
    const double tileH = tileIcon + 3 + fm.height();
    const QStringList items = shownItems();
    for (int i = 0; i < items.size(); ++i)
        l.tiles.push_back({items[i], QRectF(left + column * i, top, column, tileH)});
    m_layout = std::move(l);
    update();
}

void AllCard::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = lineFont();
    painter->setFont(font);
    const QColor ink = Color::onShell();
    for (const auto& [moment, r] : m_layout.moments) {
        const bool on = moment == m_moment;
        if (on) {
            QColor fill = ink;
            fill.setAlphaF(0.14f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            const QRectF chip = r.adjusted(0, 4, 0, -4);
            painter->drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        }
        QColor c = ink;
        c.setAlphaF(on ? 1.f : 0.65f);
        painter->setPen(c);
        painter->drawText(r, Qt::AlignCenter, AllRules::title(moment));
    }
    QColor dim = ink;
    dim.setAlphaF(0.65f);
    const auto symbolIn = [&](const QRectF& r, const char* name) {
        Symbols::paint(painter, QString::fromLatin1(name), r.adjusted(7, 7, -7, -7), dim);
    };
    symbolIn(m_layout.settings, "gearshape");
    symbolIn(m_layout.discover, "sparkles");

    const QFontMetricsF fm(font);
    for (const auto& [item, r] : m_layout.tiles) {
        IconTile::draw(painter, QPointF(r.center().x() - tileIcon / 2, r.top()),
                       AllTiles::symbol(item), AllTiles::color(item), tileIcon);
        // a long name shrinks to fit its tile, never under three quarters
        const double w = fm.horizontalAdvance(item);
        const double scale = std::clamp(kNameWidth / std::max(w, 1.0), 0.75, 1.0);
        const QRectF nameBox(r.left(), r.top() + tileIcon + 3, r.width(), fm.height());
        painter->save();
        painter->translate(nameBox.center());
        painter->scale(scale, scale);
        painter->setPen(ink);
        const QRectF at(-nameBox.width() / (2 * scale), -nameBox.height() / 2,
                        nameBox.width() / scale, nameBox.height());
        painter->drawText(at, Qt::AlignCenter, item);
        painter->restore();
    }
    painter->restore();
}

void AllCard::tap(const QString& item)
{
    const Hooks& h = hooks();
    // the mirror's own tap starts or stops it; only a start makes way for it
    const bool mirrorWasOn = h.mirrorRunning && h.mirrorRunning();
    if (const ToolsCard::Tool* tool = ToolsCard::tool(item))
        tool->action();
    else if (h.own)
        h.own(item);
    if (const std::optional<QString> raw = AllRules::card(item); raw && h.choose)
        h.choose(*raw);
    const bool aside =
        AllRules::underCamera().contains(item) && !(item == QLatin1String("Mirror") && mirrorWasOn);
    if (aside && h.stepAside)
        h.stepAside();
}

void AllCard::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void AllCard::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF p = event->pos();
    for (const auto& [moment, r] : m_layout.moments)
        if (r.contains(p)) {
            setMoment(moment);
            return;
        }
    if (m_layout.settings.contains(p)) {
        tap(QStringLiteral("Settings"));
        return;
    }
    if (m_layout.discover.contains(p)) {
        if (hooks().discover)
            hooks().discover();
        return;
    }
    for (const auto& [item, r] : m_layout.tiles)
        if (r.contains(p)) {
            tap(item);
            return;
        }
}

QVariant AllCard::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged && value.toBool())
        refresh();
    return QGraphicsObject::itemChange(change, value);
}
