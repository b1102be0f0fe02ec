#include "shell/DemoLaunch.h"

#include "base/BenchSwitch.h"
#include "base/Clock.h"
#include "base/Env.h"
#include "base/Log.h"
#include "media/NowPlaying.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shell/DemoDrivers.h"
#include "shell/NotchController.h"
#include "shell/RailDriver.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"
#include "ui/MT.h"

#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTau = 2 * std::numbers::pi;

} // namespace

DemoLaunch::DemoLaunch(NotchController& controller, WorkQueue& queue)
    : m_c(controller)
    , m_queue(queue)
    , m_openAfter(envNumber(QStringLiteral("BRISEL_OPEN_AFTER")))
    , m_closeAfter(envNumber(QStringLiteral("BRISEL_CLOSE_AFTER")))
    , m_fileField(envNumber(QStringLiteral("BRISEL_DEMO_FILEFIELD")))
{}

const QHash<QString, QString>& DemoLaunch::env()
{
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> out;
        const QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& key : e.keys())
            out.insert(key, e.value(key));
        return out;
    }();
    return values;
}

std::optional<double> DemoLaunch::envNumber(const QString& name)
{
    const auto it = env().constFind(name);
    if (it == env().constEnd())
        return std::nullopt;
    bool ok = false;
    const double v = it->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

void DemoLaunch::run()
{
    developerLaunch();
    contentDemos();
    startDemos();
}

bool DemoLaunch::pinned() const
{
    if (!m_pinned) {
        const auto set = [](const char* name) { return Env::isSet(name); };
        m_pinned = Env::equals("BRISEL_OPEN", QStringLiteral("1")) || set("BRISEL_OPEN_AFTER") ||
                   set("BRISEL_DEMO_SHELF") || set("BRISEL_TALL") || set("BRISEL_DEMO_PRESSURE") ||
                   set("BRISEL_DEMO_RAIL") || BenchSwitch::cycles().has_value() ||
                   DemoDrivers::switches().contentOpen();
    }
    return *m_pinned;
}

void DemoLaunch::after(double seconds, std::function<void()> body)
{
    m_work.push_back(m_queue.after(seconds, this, std::move(body)));
}

void DemoLaunch::developerLaunch()
{
    if (m_openAfter) {
        QTimer::singleShot(int(std::max(0.0, *m_openAfter) * 1000), this,
                           &DemoLaunch::openAfterStep);
        return;
    }
    const DemoDrivers::Switches& demo = DemoDrivers::switches();
    if (demo.pressure || demo.rail) {
        after(0.4, [this, demo] {
            if (demo.pressure)
                m_c.forcePeek(std::clamp(*demo.pressure, 0.0, 1.0));
            if (demo.rail) {
                RailDriver& r = m_c.rail();
                r.begin(m_c.state().notchSize().height(), true);
                if (r.active) {
                    const double v = *demo.rail;
                    r.hRaw = v <= 152 ? v : (v - 152) / 0.8 + 152;
                    r.apply();
                }
            }
            m_c.updateHit(m_c.pointerLocation());
        });
        return;
    }
    if (!pinned())
        return;
    // the demo's track arrives on the next turn: open after it, so the deck
    // picks its card knowing the music plays
    if (MT::demo())
        QTimer::singleShot(0, this, &DemoLaunch::pinnedOpen);
    else
        pinnedOpen();
}

void DemoLaunch::pinnedOpen()
{
    const DemoDrivers::Switches& demo = DemoDrivers::switches();
    if (demo.shelf)
        m_c.selectTab(NotchState::Tab::shelf, false);
    if (!m_c.state().expanded())
        m_c.open({.deck = true});
    if (demo.tall)
        m_c.motion().retarget(NotchMotion::Key::tall, 1, MT::live(MT::tallSpring));
}

void DemoLaunch::openAfterStep()
{
    if (m_c.state().expanded())
        return;
    const std::optional<double> approach = DemoDrivers::switches().approach;
    const double side = approach && *approach < 0 ? -1 : approach && *approach > 0 ? 1 : 0;
    if (side != 0) {
        m_c.open({.throwX = 0.3,
                  .side = side,
                  .speed = 600,
                  .order = NotchMotion::Order::stretch,
                  .deck = true});
    } else {
        const bool stretch =
            env().value(QStringLiteral("BRISEL_DEMO_MORPH")) == QLatin1String("stretch");
        m_c.open({.throwX = 0.3,
                  .order = stretch ? NotchMotion::Order::stretch : NotchMotion::Order::drip,
                  .deck = true});
    }
    if (!m_closeAfter)
        return;
    QTimer::singleShot(int(std::max(0.0, *m_closeAfter) * 1000), this, [this] {
        if (m_c.state().expanded())
            m_c.close();
    });
}

void DemoLaunch::contentDemos()
{
    const DemoDrivers::Switches& demo = DemoDrivers::switches();
    double delay = 0;
    if (demo.contentOpen())
        delay = 0.9;
    else if (demo.volume)
        delay = 0.4;
    else
        return;
    after(delay * MT::slowmo(), [this, demo] {
        using Key = NotchMotion::Key;
        NotchMotion& m = m_c.motion();
        GestureLook& look = m_c.look();
        NowPlaying& nowPlaying = m_c.nowPlaying();
        if (demo.pointer)
            m_c.pointerField().hold(*demo.pointer, QRectF(60, 0, 520, 152));
        if (demo.swipe) {
            const std::optional<double> at = nowPlaying.position(Clock::now());
            look.setGhostRestart(at && *at > 3);
            m.set(Key::swipeX, DemoDrivers::swipeOffset(*demo.swipe), 0);
        }
        if (demo.page)
            m.set(Key::page, *demo.page, 0);
        if (const std::optional<double> level = demo.volume ? demo.volume : demo.volumeOpen) {
            const double l = std::clamp(*level, 0.0, 1.0);
            m.jump(Key::lvl, l);
            look.setSysLevel(l);
            m_c.hub().hooks.showVial(true);
            if (!MT::reduceMotion()) {
                m.set(Key::slosh, 3, 0);
                look.setSloshTilt(0.6);
            }
        }
        if (demo.fling) {
            const double d = *demo.fling < 0 ? -1 : 1;
            m_c.hub().handle(OwnerEvents::Began{GestureOwner::skip, 8 * d, 0}, 0);
            for (int i = 1; i <= 8; ++i)
                after(i * 0.016 * MT::slowmo(), [this, d, i] {
                    m_c.hub().handle(OwnerEvents::Changed{GestureOwner::skip, 10 * d, 0}, 0);
                    if (i == 8) // a fling that commits the skip
                        m_c.hub().handle(OwnerEvents::Ended{GestureOwner::skip, 900 * d, 0}, 0);
                });
        }
        if (demo.spin) {
            const std::optional<double> at = nowPlaying.position(Clock::now());
            look.setTurn(TurnBase{.seconds = at.value_or(0),
                                  .spin = 0,
                                  .duration = nowPlaying.duration().value_or(200)});
            look.setRingOn(true);
            m.set(Key::spin, *demo.spin, 0);
        }
        Log::line("[demo]", QStringLiteral("content demos placed"));
    });
}

void DemoLaunch::startDemos()
{
    if (const std::optional<double> d = envNumber(QStringLiteral("BRISEL_DEMO_DROP")))
        after(*d, [this] { dropDemo(); });
    if (const std::optional<double> x = envNumber(QStringLiteral("BRISEL_DEMO_HOVERX"))) {
        m_c.dropFX().hoverLocked = true;
        m_c.dropFX().setHoverX(*x);
    }
    if (const std::optional<double> d = envNumber(QStringLiteral("BRISEL_DEMO_GULP")))
        after(*d, [this] {
            m_c.motion().kick(NotchMotion::Key::wobble, -3.7 * kTau / MT::wobble.response,
                              MT::wobble);
            if (!MT::reduceMotion())
                MT::haptic(Haptics::Pattern::generic);
        });
    if (const std::optional<double> d = envNumber(QStringLiteral("BRISEL_DEMO_HOLDRING")))
        after(*d, [this] {
            m_c.state().setHoldRingStart(Clock::now());
            m_c.motion().retarget(NotchMotion::Key::swell, 0.25,
                                  MT::live(MT::Force::holdSwellSpring));
        });
    if (m_fileField)
        after(0.3, [this] {
            std::optional<HoverGeometry> g = m_c.geometry();
            if (!g)
                return;
            const QRectF ref = g->open ? g->panel : g->notch;
            g->pinned = false;
            const double t = m_c.now();
            // the field points below the notch (y grows downwards here)
            const PointerSample sample{.x = g->notch.center().x() + 40,
                                       .y = ref.bottom() + *m_fileField,
                                       .t = t,
                                       .button = true,
                                       .fileDrag = true};
            m_c.apply(m_c.intent().feed(sample, t, *g), *g);
        });
}

void DemoLaunch::dropDemo()
{
    std::optional<QUrl> file;
    if (env().value(QStringLiteral("BRISEL_DEMO_DUP")) == QLatin1String("1")) {
        // the shelf's first file again: a duplicate
        if (!m_c.shelf().items().empty())
            file = m_c.shelf().items().front();
    } else if (const std::vector<QUrl> made =
                   DemoDrivers::makeDemoFiles(1, QStringLiteral("Dropped"));
               !made.empty()) {
        file = made.front();
    }
    if (!file)
        return;
    const QPointF at(420, 120);
    m_c.dropFX().dragOver(at, m_c.state().tab() == NotchState::Tab::shelf);
    after(0.35 * MT::slowmo(),
          [this, at, url = *file] { m_c.dropFX().perform(at, {DropFX::Source::file(url)}); });
}
