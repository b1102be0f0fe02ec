#include "shelf/WindowStash.h"

#include "base/Defaults.h"
#include "base/Log.h"
#include "history/WeekLog.h"
#include "pills/NotePill.h"
#include "pills/TovoPills.h"
#include "platform/x11/PointerWatch.h"
#include "platform/x11/WindowSystem.h"
#include "settings/ModeRules.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

const QString kSymbol = QStringLiteral("macwindow.on.rectangle");
constexpr double kPillSeconds = 6;
constexpr double kRefusalSeconds = 8;
constexpr int kIconSize = 16; // pt, the menu's icons

NotePill note(const QString& title, const QString& line, NotePill::Tint tint, int rank,
              NotePill::Action action = {})
{
    return NotePill{.id = QStringLiteral("stash"),
                    .title = title,
                    .line = line,
                    .symbol = kSymbol,
                    .tint = tint,
                    .action = action,
                    .rank = rank,
                    .keepText = true};
}

} // namespace

WindowStash& WindowStash::shared()
{
    static QPointer<WindowStash> instance;
    if (!instance)
        instance = new WindowStash({}, QCoreApplication::instance());
    return *instance;
}

WindowStash::WindowStash(Services services, QObject* parent)
    : QObject(parent)
    , m_windows(services.windows ? std::move(services.windows) : WindowSystem::createSystem())
    , m_pills(services.pills)
    , m_week(services.week)
    , m_settings(services.settings)
    , m_now(std::move(services.now))
{
    // one step at a time, so a slow answer delays only the stash
    m_ax.setMaxThreadCount(1);
}

WindowStash::~WindowStash()
{
    m_ax.waitForDone();
}

Defaults& WindowStash::settings() const
{
    return m_settings ? *m_settings : Defaults::standard();
}

bool WindowStash::on() const
{
    return settings().boolValue(QString::fromLatin1(kKey)).value_or(true);
}

bool WindowStash::available() const
{
    return m_windows && m_windows->available();
}

void WindowStash::setPointer(PointerWatch* pointer)
{
    if (m_pointer == pointer)
        return;
    const bool was = watching();
    stop();
    m_pointer = pointer;
    if (was)
        start();
}

std::optional<WindowStashRules::Screen> WindowStash::notchScreen() const
{
    if (screen)
        return screen();
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return std::nullopt;
    return WindowStashRules::Screen{
        s->geometry(), WindowStashRules::barHeight(s->geometry(), s->availableGeometry())};
}

template <typename Job, typename Done> void WindowStash::work(Job job, Done done)
{
    WindowSystem* windows = m_windows.get();
    ++m_pending;
    m_ax.start([this, windows, job = std::move(job), done = std::move(done)] {
        auto result = job(*windows);
        QMetaObject::invokeMethod(
            this,
            [this, done, result = std::move(result)] {
                --m_pending;
                done(result);
            },
            Qt::QueuedConnection);
    });
}

void WindowStash::settle()
{
    // a result may start the next step: wait until none is under way
    while (m_pending > 0) {
        m_ax.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void WindowStash::start()
{
    stop();
    if (!on() || !ModeRules::allows(ModeRules::Extra::windowStash))
        return;
    if (!m_windows->available() || !m_pointer)
        return;
    // the poll fallback sees no buttons: no press, no drag, no release
    const QString backend = m_pointer->backend();
    if (backend == QLatin1String("poll") || backend == QLatin1String("unavailable"))
        return;
    m_monitor = connect(m_pointer.data(), &PointerWatch::changed, this,
                        [this](PointerWatch::Change change, const QPointF& global, double) {
                            switch (change) {
                            case PointerWatch::Change::leftDown:
                                down(global);
                                break;
                            case PointerWatch::Change::moved:
                                break;
                            case PointerWatch::Change::leftUp:
                                up(global);
                                break;
                            }
                        });
}

void WindowStash::stop()
{
    disconnect(m_monitor);
    m_monitor = {};
    m_grabbed.reset();
    ++m_press; // a step under way belongs to a forgotten press
}

// The window is looked for at the press, not at the first drag: a window
// manager moves the frame only after the pointer moves, and behind it, so
// at the press the frame is still where the window was. Travel the pointer
// made before the lookup ran is taken off all the same.
void WindowStash::down(const QPointF& at)
{
    m_grabbed.reset();
    ++m_press;
    const QPointF p = at;
    const int n = m_press;
    work(
        [p](WindowSystem& ws) -> std::optional<Grab> {
            const QPointF q = ws.pointer().value_or(p);
            const std::optional<WindowSystem::Window> w = ws.windowAt(q);
            if (!w || w->pid == QCoreApplication::applicationPid())
                return std::nullopt;
            const QPointF q2 = ws.pointer().value_or(q);
            const std::optional<QPointF> seen = ws.framePosition(w->id);
            if (!seen)
                return std::nullopt;
            return Grab{w->id, w->pid, WindowStashRules::pressOrigin(*seen, p, q2), *seen,
                        ws.clientSize(w->id)};
        },
        [this, n](const std::optional<Grab>& grab) {
            if (!grab || m_press != n)
                return;
            m_grabbed = grab;
            Log::line("[stash]",
                      QString::asprintf("pressed window 0x%x, framed at (%.0f, %.0f)", grab->window,
                                        grab->origin.x(), grab->origin.y()));
        });
}

void WindowStash::up(const QPointF& at)
{
    ++m_press;
    const std::optional<Grab> grab = std::exchange(m_grabbed, std::nullopt);
    if (!grab)
        return;
    const std::optional<WindowStashRules::Screen> s = notchScreen();
    if (!s || !WindowStashRules::inDropZone(at, *s))
        return;
    Log::line("[stash]", QString::asprintf("let go on the notch at (%.0f, %.0f)", at.x(), at.y()));
    struct Kept
    {
        QString title;
        QString app;
    };
    const WindowStashRules::Screen zone = *s;
    work(
        [grab = *grab, zone](WindowSystem& ws) -> std::optional<Kept> {
            const std::optional<QPointF> now = ws.framePosition(grab.window);
            if (!now || !WindowStashRules::kept(grab.seen, *now, zone))
                return std::nullopt;
            ws.placeFrame(grab.window, grab.origin, grab.size);
            if (!ws.minimize(grab.window))
                return std::nullopt;
            return Kept{ws.title(grab.window), ws.appName(grab.window)};
        },
        [this, window = grab->window, pid = grab->pid](const std::optional<Kept>& kept) {
            if (kept)
                stashed(window, pid, kept->title, kept->app);
        });
}

void WindowStash::stashed(quint32 window, qint64 pid, const QString& title, const QString& app)
{
    Item item{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
              .pid = pid,
              .window = window,
              .title = title.isEmpty() ? app : title,
              .app = app,
              .at = m_now ? m_now() : QDateTime::currentDateTimeUtc()};
    m_items.push_back(item);
    // a forgotten window stays minimised where the window manager keeps it
    if (m_items.size() > size_t(WindowStashRules::kMaxKept))
        m_items.erase(m_items.begin());
    emit itemsChanged();
    Log::line("[stash]", QStringLiteral("kept ") + item.title);
    (m_week ? *m_week : WeekLog::shared()).stashed();
    offer(note(QStringLiteral("Kept in the notch · ") + item.title,
               QStringLiteral("Click to bring it back · All → Screen → Windows"),
               NotePill::Tint::plain, 1, NotePill::Action::unstash(item.id)),
          kPillSeconds);
}

void WindowStash::offer(const NotePill& pill, double seconds)
{
    (m_pills ? *m_pills : TovoPills::shared()).offer(PillContent(pill), seconds);
}

void WindowStash::restore(const QString& id)
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [&id](const Item& i) { return i.id == id; });
    if (it == m_items.end())
        return;
    const Item item = *it;
    m_items.erase(it);
    emit itemsChanged();
    // a window id the server gave to another process since is left alone
    work([window = item.window](WindowSystem& ws) { return ws.listedPid(window); },
         [this, item](const std::optional<qint64>& pid) {
             if (pid && *pid == item.pid)
                 m_windows->activate(item.window);
         });
}

void WindowStash::toolTapped()
{
    if (!m_windows->available()) {
        // no permission to ask for: the window system itself is out of reach
        offer(note(QStringLiteral("Windows needs an X11 session"),
                   QStringLiteral("Log in with an X11 session, then drag a window onto the notch"),
                   NotePill::Tint::amber, 2),
              kRefusalSeconds);
        return;
    }
    if (!watching())
        start();
    std::vector<Item> asked = m_items;
    work(
        [asked](WindowSystem& ws) {
            std::vector<std::pair<QString, QImage>> alive;
            for (const Item& item : asked) {
                const std::optional<qint64> pid = ws.listedPid(item.window);
                if (pid && *pid == item.pid)
                    alive.emplace_back(item.id, ws.icon(item.window, kIconSize));
            }
            return alive;
        },
        [this, asked](const std::vector<std::pair<QString, QImage>>& alive) {
            QSet<QString> gone;
            for (const Item& item : asked)
                gone.insert(item.id);
            for (const auto& [id, icon] : alive)
                gone.remove(id);
            const auto before = m_items.size();
            std::erase_if(m_items, [&gone](const Item& i) { return gone.contains(i.id); });
            if (m_items.size() != before)
                emit itemsChanged();
            choose(alive);
        });
}

void WindowStash::choose(const std::vector<std::pair<QString, QImage>>& alive)
{
    if (m_items.empty()) {
        offer(note(QStringLiteral("No window kept"),
                   QStringLiteral("Drag a window by its title bar and let go on the notch"),
                   NotePill::Tint::plain, 1),
              kPillSeconds);
        return;
    }
    if (m_items.size() == 1) {
        restore(m_items.front().id);
        return;
    }
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        const auto icon = std::find_if(alive.begin(), alive.end(),
                                       [&it](const auto& a) { return a.first == it->id; });
        QAction* entry = menu->addAction(entryTitle(*it));
        if (icon != alive.end() && !icon->second.isNull())
            entry->setIcon(QIcon(QPixmap::fromImage(icon->second)));
        entry->setData(it->id);
        connect(entry, &QAction::triggered, &StashMenuTarget::shared(),
                [entry] { StashMenuTarget::shared().pick(entry->data()); });
    }
    StashMenuTarget::shared().stash = this;
    menu->popup(m_pointer ? m_pointer->position().toPoint() : QCursor::pos());
}

QString WindowStash::entryTitle(const Item& item)
{
    return item.title == item.app ? item.title : item.app + QStringLiteral(" — ") + item.title;
}

StashMenuTarget& StashMenuTarget::shared()
{
    static QPointer<StashMenuTarget> instance;
    if (!instance)
        instance = new StashMenuTarget(QCoreApplication::instance());
    return *instance;
}

StashMenuTarget::StashMenuTarget(QObject* parent)
    : QObject(parent)
{}

void StashMenuTarget::pick(const QVariant& represented)
{
    if (represented.typeId() != QMetaType::QString)
        return;
    (stash ? *stash : WindowStash::shared()).restore(represented.toString());
}
