#include "Desk/nearby/SideDrop.h"

#include "Desk/nearby/NearbyRules.h"
#include "Desk/nearby/SideDropLayout.h"
#include "Desk/nearby/SideDropView.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "platform/x11/DragWatch.h"
#include "platform/x11/PointerWatch.h"
#include "platform/x11/WindowActivation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

QList<QRectF> appScreens()
{
    QList<QRectF> out;
    for (const QScreen* screen : QGuiApplication::screens())
        out.append(QRectF(screen->geometry()));
    return out;
}

std::optional<QRectF> appMainScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return QRectF(screen->geometry());
    return std::nullopt;
}

} // namespace

SideDrop& SideDrop::shared()
{
    static SideDrop* drop = [] {
        static const std::unique_ptr<PointerWatch> pointer = PointerWatch::createSystem();
        static const std::unique_ptr<DragWatch> drag = DragWatch::createSystem();
        return new SideDrop(
            {
                .pointer = pointer.get(),
                .drag = drag.get(),
                .on =
                    [] { return Defaults::standard().boolOr(QStringLiteral("nearby.on"), false); },
                .side =
                    [] {
                        return Defaults::standard()
                            .string(QStringLiteral("nearby.side"))
                            .value_or(QStringLiteral("right"));
                    },
                .targets = [] { return Nearby::shared().dropTargets(); },
                .send = [](const QStringList& files,
                           const QString& to) { Nearby::shared().send(files, to); },
            },
            QCoreApplication::instance());
    }();
    return *drop;
}

SideDrop::SideDrop(const Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_poll(std::make_unique<QTimer>())
{
    m_poll->setInterval(int(pollEvery * 1000));
    connect(m_poll.get(), &QTimer::timeout, this, [this] {
        if (!(m_services.pointer->pressedButtons() & Qt::LeftButton))
            hideSoon();
    });
    if (!m_services.screens)
        m_services.screens = appScreens;
    if (!m_services.mainScreen)
        m_services.mainScreen = appMainScreen;
}

SideDrop::~SideDrop()
{
    stop();
}

WorkQueue& SideDrop::queue() const
{
    return m_services.queue ? *m_services.queue : WorkQueue::main();
}

QWidget* SideDrop::panel() const
{
    return m_panel.get();
}

void SideDrop::start()
{
    stop();
    if (!m_services.on || !m_services.on() || !m_services.pointer)
        return;
    m_monitors << connect(m_services.pointer, &PointerWatch::changed, this,
                          [this](PointerWatch::Change change, const QPointF&, double) {
                              if (change == PointerWatch::Change::leftDown)
                                  m_dragStart =
                                      m_services.drag ? m_services.drag->changeCount() : 0;
                          });
    m_monitors << connect(m_services.pointer, &PointerWatch::changed, this,
                          [this](PointerWatch::Change change, const QPointF& at, double) {
                              if (change == PointerWatch::Change::moved &&
                                  (m_services.pointer->pressedButtons() & Qt::LeftButton))
                                  dragged(at);
                          });
}

void SideDrop::stop()
{
    for (const QMetaObject::Connection& c : std::as_const(m_monitors))
        disconnect(c);
    m_monitors.clear();
    hide();
}

void SideDrop::dragged(const QPointF& point)
{
    if (m_panel && m_panel->isVisible())
        return;
    const QString side = m_services.side ? m_services.side() : QStringLiteral("right");
    if (!NearbyRules::atEdge(point.x(), m_services.screens(), side))
        return;
    if (!m_services.drag || m_services.drag->changeCount() == m_dragStart)
        return; // no drag since the press: a window move, a text selection
    // Qt's file drags tell no type list: unknown types may still be files,
    // and the row's drop refuses anything that is not
    if (const std::optional<QStringList> types = m_services.drag->types();
        types && !types->contains(QStringLiteral("text/uri-list")))
        return;
    const QList<Nearby::DropTarget> targets =
        m_services.targets ? m_services.targets() : QList<Nearby::DropTarget>{};
    if (!targets.isEmpty())
        show(targets, point, side);
}

void SideDrop::show(const QList<Nearby::DropTarget>& targets, const QPointF& point,
                    const QString& side)
{
    const std::optional<SideDropLayout::Layout> layout =
        SideDropLayout::layout({.targets = targets,
                                .point = point,
                                .side = side,
                                .screens = m_services.screens(),
                                .main = m_services.mainScreen()});
    if (!layout)
        return;
    if (!m_panel) {
        m_panel = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                         Qt::WindowDoesNotAcceptFocus);
        m_panel->setAttribute(Qt::WA_TranslucentBackground);
        m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
        m_panel->resize(int(SideDropLayout::width), 80);
        m_panel->winId();
        WindowActivation::requestEveryDesktop(m_panel->windowHandle());
    }
    m_hide.cancel();
    qDeleteAll(m_panel->findChildren<SideDropView*>(Qt::FindDirectChildrenOnly));
    m_panel->setGeometry(layout->panel.toRect());
    const auto dropped = guarded(this, [this](const QStringList& files, const QString& to) {
        if (m_services.send)
            m_services.send(files, to);
        hideSoon();
    });
    for (const SideDropLayout::Row& row : layout->rows) {
        auto* view =
            new SideDropView(row.peerID, row.label, row.frame.toRect(), dropped, m_panel.get());
        view->show();
    }
    m_panel->show();
    m_panel->raise();

    m_poll->start();
}

void SideDrop::hideSoon()
{
    m_poll->stop();
    m_hide.cancel();
    m_hide = queue().after(hideAfter, this, [this] { hide(); });
}

void SideDrop::hide()
{
    m_poll->stop();
    m_hide.cancel();
    if (m_panel)
        m_panel->hide();
}
