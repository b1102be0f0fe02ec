#include "shelf/ShelfItem.h"

#include "Tovo/connection/TovoStatus.h"
#include "base/Log.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfMenu.h"
#include "shelf/ShelfVerbs.h"
#include "shelf/views/ShakeOnce.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

ShelfItem::Lean ShelfItem::lean;

namespace {

struct Pairing
{
    QPointer<Shelf> shelf;
    QPointer<DropFX> fx;
};

std::vector<Pairing>& pairings()
{
    static std::vector<Pairing> all;
    return all;
}

DropFX* fxFor(const Shelf* shelf)
{
    std::erase_if(pairings(), [](const Pairing& p) { return !p.shelf || !p.fx; });
    for (const Pairing& p : pairings())
        if (p.shelf == shelf)
            return p.fx;
    return nullptr;
}

} // namespace

void ShelfItem::pair(Shelf* shelf, DropFX* fx)
{
    if (!shelf || fxFor(shelf) == fx)
        return;
    std::erase_if(pairings(), [shelf](const Pairing& p) { return p.shelf == shelf; });
    pairings().push_back({shelf, fx});
}

ShelfItem::ShelfItem(const QUrl& url, Shelf* shelf, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_url(url)
    , m_shelf(shelf)
    , m_fx(fxFor(shelf))
    , m_mag(this, 1, [this] { relook(); })
    , m_lift(this, 0, [this] { relook(); })
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    m_shake = new ShakeOnce(this);
    if (shelf) {
        connect(shelf, &Shelf::selectionChanged, this, [this] { update(); });
        connect(shelf, &Shelf::missingChanged, this, &ShelfItem::refreshMissing);
    }
    refreshMissing();
    if (DropFX* fx = m_fx) {
        m_shake->setCount(fx->shakes(url));
        connect(fx, &DropFX::hoverXChanged, this, &ShelfItem::refreshMag);
        connect(fx, &DropFX::draggingURLChanged, this, &ShelfItem::refreshLift);
        connect(fx, &DropFX::shakesChanged, this, [this] {
            if (m_fx)
                m_shake->setCount(m_fx->shakes(m_url));
        });
    }
    refreshLift();
}

ShelfItem::~ShelfItem() = default;

bool ShelfItem::selected() const
{
    return m_shelf && m_shelf->selection().contains(m_url);
}

bool ShelfItem::missing() const
{
    return m_shelf && m_shelf->isMissing(m_url);
}

void ShelfItem::refreshMissing()
{
    const QString path = m_url.isLocalFile() ? m_url.toLocalFile() : m_url.toString();
    setToolTip(missing() ? path + QStringLiteral("\nThe file cannot be found.") : path);
    update();
}

bool ShelfItem::dragging() const
{
    return m_fx && m_fx->draggingURL() == m_url;
}

int ShelfItem::shakeCount() const
{
    return m_shake->count();
}

void ShelfItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = Color::onShell();
    fill.setAlphaF(0.06);
    if (selected()) {
        fill = QApplication::palette().color(QPalette::Highlight);
        fill.setAlphaF(0.35);
    }
    QPainterPath plate;
    plate.addRoundedRect(boundingRect(), 10, 10);
    painter->fillPath(plate, fill);

    const QFileInfo info(m_url.toLocalFile());
    // a file that cannot be found is dimmed on its plate
    if (missing())
        painter->setOpacity(painter->opacity() * 0.4);
    // the 40 pt icon 6 pt below the top, where a dropped file's ghost lands
    const QIcon icon = m_shelf ? m_shelf->icon(m_url) : QIcon();
    Shelf::paintIcon(painter, icon, QRectF(width / 2 - 20, 6, 40, 40), info.isDir());
    const bool noir = Porcelain::noir();
    const QFont font =
        noir ? Font::ui(11, Font::Weight::medium) : Font::ui(10, Font::Weight::regular);
    const QFontMetricsF fm(font);
    const QString name = fm.elidedText(info.fileName(), Qt::ElideMiddle, 76);
    QColor ink = Color::onShell();
    if (noir)
        ink.setAlphaF(0.65);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(QRectF(width / 2 - 38, 50, 76, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                      name);
}

double ShelfItem::magnification(double d)
{
    const double c = std::cos(std::numbers::pi / 2 * std::min(std::abs(d) / 90, 1.0));
    return 1 + 0.14 * c * c;
}

double ShelfItem::mag(std::optional<double> hoverX, std::optional<double> midX, bool reduceMotion)
{
    if (!hoverX || !midX || reduceMotion)
        return 1;
    return magnification(*midX - *hoverX);
}

void ShelfItem::setMidX(std::optional<double> x)
{
    if (m_midX == x)
        return;
    m_midX = x;
    refreshMag();
}

void ShelfItem::refreshMag()
{
    const double target = mag(m_fx ? m_fx->hoverX() : std::nullopt, m_midX, MT::reduceMotion());
    m_mag.set(target, MT::anim(MT::dockMag));
}

void ShelfItem::refreshLift()
{
    m_lift.set(dragging() ? 1 : 0, MT::anim(MT::pressDown));
}

void ShelfItem::relook()
{
    const double mag = m_mag.value();
    const bool rm = MT::reduceMotion();
    const bool hovered = m_hover.has_value();
    const double lift = std::clamp(m_lift.value(), 0.0, 1.0);
    double scale = mag;
    if (lean.scale) {
        const double rest = lean.scale(mag, hovered, false, rm);
        scale = rest + (lean.scale(mag, hovered, true, rm) - rest) * lift;
    }
    QPointF tilt;
    if (hovered && lean.angles && !rm)
        tilt = lean.angles(*m_hover, boundingRect());
    // scaled and leaned about the bottom edge's middle
    QTransform t;
    t.translate(width / 2, height);
    t.rotate(tilt.x(), Qt::YAxis);
    t.rotate(tilt.y(), Qt::XAxis);
    t.scale(scale, scale);
    t.translate(-width / 2, -height);
    setTransform(t);
    setOpacity(1 - 0.65 * lift);
    setZValue(mag);
}

void ShelfItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    hoverMoveEvent(event);
}

void ShelfItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hover = event->pos();
    relook();
    if (onPointer)
        onPointer(event->scenePos());
}

void ShelfItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_hover.reset();
    relook();
}

void ShelfItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_pressAt = event->screenPos();
    m_dragged = false;
    event->accept();
}

void ShelfItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressAt || m_dragged || !(event->buttons() & Qt::LeftButton))
        return;
    if (QLineF(*m_pressAt, event->screenPos()).length() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    if (ShelfVerbs::found({m_url}, m_shelf))
        dragOut(event);
}

void ShelfItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool click = m_pressAt && !m_dragged && event->button() == Qt::LeftButton;
    m_pressAt.reset();
    if (!click || !m_shelf)
        return;
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers() | event->modifiers();
    m_shelf->select(m_url, keys & Qt::ControlModifier, keys & Qt::ShiftModifier);
}

void ShelfItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_pressAt.reset();
    if (ShelfVerbs::found({m_url}, m_shelf))
        QDesktopServices::openUrl(m_url);
}

void ShelfItem::dragOut(QGraphicsSceneMouseEvent* event)
{
    QObject* source = event->widget() ? static_cast<QObject*>(event->widget()) : this;
    auto* data = new QMimeData;
    data->setUrls({m_url}); // text/uri-list
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    if (m_shelf) {
        const QIcon icon = m_shelf->icon(m_url);
        if (!icon.isNull())
            drag->setPixmap(icon.pixmap(40, 40));
    }
    const QPointer<DropFX> fx = m_fx;
    const QPointer<Shelf> shelf = m_shelf;
    const QUrl url = m_url;
    if (fx)
        fx->setDraggingURL(url);
    logLine("[shelf]", QStringLiteral("drag out: ") + url.toLocalFile());
    // a drop elsewhere may leave the panel without a single event afterwards;
    // this tile may be gone by now
    const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (fx && fx->draggingURL() == url)
        fx->setDraggingURL(std::nullopt);
    const bool kept = shelf && std::find(shelf->items().begin(), shelf->items().end(), url) !=
                                   shelf->items().end();
    logLine("[shelf]", QStringLiteral("drag out ended: ") +
                           (action == Qt::CopyAction ? QStringLiteral("copied")
                                                     : QStringLiteral("not taken")) +
                           (kept ? QStringLiteral(", still on the shelf")
                                 : QStringLiteral(", gone from the shelf")));
}

void ShelfItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!HitGate::open(this) || !m_shelf) {
        event->ignore();
        return;
    }
    event->accept();
    QMenu* menu = ShelfMenu::build(m_url, m_shelf, TovoSwitch::on(), event->widget());
    menu->popup(event->screenPos());
}
