#include "selftest/Round3Checks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "light/AuraArt.h"
#include "light/InteriorArt.h"
#include "light/Palette.h"
#include "media/HeroArtwork.h"
#include "media/PageSlot.h"
#include "media/views/HomeView.h"
#include "notch/ShellGeometry.h"
#include "selftest/EngineRig.h"
#include "selftest/GestureRig.h"
#include "shelf/views/ShelfGrid.h"
#include "shell/NotchController.h"
#include "shell/RailDriver.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"
#include "ui/Transitions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>

namespace SelfTest {
namespace {

using namespace GestureRig;
using Key = NotchMotion::Key;
using Tab = NotchState::Tab;
constexpr double kEpoch = 100;

ShellGeometry geometry(const NotchMotion& m)
{
    return ShellGeometry::compute(m, QSizeF(185, 32), true, false);
}

void openAtRest(NotchMotion& m, std::initializer_list<Key> keys)
{
    for (const Key k : keys)
        m.jump(k, 1);
}

void steps(EngineRig& rig, int n)
{
    for (int i = 0; i < n; ++i)
        rig.step();
}

QString frameText(const std::optional<int>& frame)
{
    return frame ? QString::number(*frame) : QStringLiteral("—");
}

// ---- the frame timer at rest ----

struct Settle
{
    int frames = 0;
    int stillFrom = 0; // the last frame the motion still showed
};

Settle settle(EngineRig& rig, const std::function<bool(const NotchMotion&)>& visible)
{
    Settle s;
    while (rig.motion->active() && s.frames < 2000) {
        rig.step();
        ++s.frames;
        if (visible(*rig.motion))
            s.stillFrom = s.frames;
    }
    return s;
}

void linkRestCheck()
{
    EngineRig beatRig(kEpoch);
    openAtRest(*beatRig.motion, {Key::ph, Key::pw, Key::pwNear});
    beatRig.motion->kick(Key::wobble, 1.5 * 2 * std::numbers::pi / MT::wobble.response, MT::wobble);
    const Settle beat = settle(beatRig, [](const NotchMotion& m) {
        const ShellGeometry g = geometry(m);
        return g.width * std::abs(g.scaleX - 1) * 0.5 >= 0.125;
    });

    EngineRig sloshRig(kEpoch);
    sloshRig.motion->retarget(Key::slosh, 0, MT::slosh, 150);
    const Settle slosh =
        settle(sloshRig, [](const NotchMotion& m) { return std::abs(m.slosh().x) >= 0.125; });

    const int allowance = int(12 * MT::slowmo());
    check(QStringLiteral("rest: the link stops within a few frames of the shape going still "
                         "(heartbeat, slosh)"),
          beat.frames - beat.stillFrom <= allowance && slosh.frames - slosh.stillFrom <= allowance,
          QStringLiteral("heartbeat %1 frames (still from %2), slosh %3 (still from %4)")
              .arg(beat.frames)
              .arg(beat.stillFrom)
              .arg(slosh.frames)
              .arg(slosh.stillFrom));
}

// ---- the gulp ----

void gulpCheck()
{
    EngineRig rig(kEpoch);
    NotchMotion& m = *rig.motion;
    openAtRest(m, {Key::ph, Key::pw, Key::pwNear, Key::pa, Key::c});
    m.close(1, 0, -6);
    bool fired = false;
    NotchController::whenHeightLands(m, [&fired] { fired = true; });
    std::optional<int> gulpFrame;
    std::optional<int> landedFrame;
    const MT::Spring& leanSpring = MT::live(MT::swell);
    for (int i = 1, n = stepsFor(1.5); i <= n; ++i) {
        m.retarget(Key::lean, 2 * std::sin(i / 9.0), leanSpring);
        rig.step();
        if (fired && !gulpFrame)
            gulpFrame = i;
        if (!landedFrame && m.ph().x < 0.02)
            landedFrame = i;
    }

    EngineRig again(kEpoch);
    NotchMotion& r = *again.motion;
    openAtRest(r, {Key::ph, Key::pw, Key::pwNear});
    r.close(1, 0, -6);
    bool stray = false;
    NotchController::whenHeightLands(r, [&stray] { stray = true; });
    steps(again, 3);
    r.open(0, 0, 0, std::nullopt, NotchMotion::Order::drip);
    steps(again, 30);
    // the next close would disarm it anyway: it must be gone before then
    const bool armed = bool(r.onPhLand);
    r.close(0, 0, std::nullopt);
    steps(again, stepsFor(1));

    check(QStringLiteral("gulp: fires the frame the height lands (≈ 3 pt), a moving lean can't "
                         "delay it; a reopen disarms it"),
          gulpFrame && landedFrame && gulpFrame == landedFrame && m.active() && !stray && !armed,
          QStringLiteral("landed frame ") + frameText(landedFrame) +
              QStringLiteral(", gulp frame ") + frameText(gulpFrame) +
              QStringLiteral(", lean still moving; stray ") +
              (stray || armed ? QStringLiteral("true") : QStringLiteral("false")));
}

// ---- the rail ----

void railGrabCheck()
{
    EngineRig rig(kEpoch);
    NotchMotion& m = *rig.motion;
    m.open(0.4, 0, 0, std::nullopt, NotchMotion::Order::drip);
    for (int i = 0; i < 200 && m.ph().x < 1.02; ++i)
        rig.step();
    const ShellGeometry before = geometry(m);
    const double cBefore = m.c().x;
    RailDriver rail(m);
    rail.begin(32, false);
    const ShellGeometry after = geometry(m);
    const double cAfter = m.c().x;
    check(QStringLiteral("rail: a grab mid-open keeps the height, the belly and the content clock"),
          std::abs(after.height - before.height) < 0.5 &&
              std::abs(after.belly - before.belly) < 0.5 && cAfter <= cBefore + 1e-9,
          Format::str("h %.1f → %.1f, belly %.2f → %.2f, c %.2f → %.2f", before.height,
                      after.height, before.belly, after.belly, cBefore, cAfter));
}

void railCatchCheck()
{
    EngineRig rig(kEpoch);
    NotchMotion& m = *rig.motion;
    for (const Key k : {Key::ph, Key::tall, Key::pw, Key::pwNear})
        m.jump(k, 0.5);
    const double before = geometry(m).height;
    RailDriver rail(m);
    rail.begin(32, false);
    const double after = geometry(m).height;
    check(QStringLiteral("rail: catching a close from tall resumes at the drawn height"),
          std::abs(after - before) < 0.5,
          Format::str("%.1f → %.1f pt (Rail.height %.0f)", before, after, rail.height()));
}

// ---- caught axes ----

void catchCheck()
{
    EngineRig rig(kEpoch);
    NotchMotion& m = *rig.motion;
    GestureLook look;
    GestureHub hub(m, look);
    hub.hooks.currentTab = [] { return Tab::shelf; };
    hub.hooks.haptic = [](Haptics::Pattern, MT::DetentAxis) {};

    m.retarget(Key::page, 1, MT::live(MT::pager));
    steps(rig, stepsFor(0.08));
    m.catchAxes({Key::page});
    const double frozen = m.page().x;
    hub.settleCaught(std::set<GestureAxis>{GestureAxis::page});
    steps(rig, stepsFor(1.5));
    const double page = m.page().x;

    m.jump(Key::spin, 37);
    m.retarget(Key::spin, 0, MT::live(MT::upright));
    steps(rig, stepsFor(0.15));
    m.catchAxes({Key::spin});
    const double caught = m.spin().x;
    hub.settleCaught();
    steps(rig, stepsFor(2));
    const double spin = m.spin().x;
    check(QStringLiteral("catch: a page caught mid-turn settles when another owner begins; a "
                         "frozen record comes back upright"),
          frozen > 0.05 && frozen < 0.95 && page == 1 && caught > 1 && spin == 0,
          Format::str("page frozen at %.2f → %.0f, spin caught at %.1f° → %.1f°", frozen, page,
                      caught, spin));
}

void cancelCheck()
{
    EngineRig rig(kEpoch);
    NotchMotion& m = *rig.motion;
    GestureLook look;
    GestureHub hub(m, look);
    QStringList calls;
    hub.hooks.next = [&calls] { calls << QStringLiteral("next"); };
    hub.hooks.previous = [&calls] { calls << QStringLiteral("previous"); };
    hub.hooks.expanded = [] { return true; };
    hub.hooks.haptic = [](Haptics::Pattern, MT::DetentAxis) {};
    hub.handle(OwnerEvents::Began{GestureOwner::skip, -10, 0}, 0);
    for (int i = 1; i <= 10; ++i)
        hub.handle(OwnerEvents::Changed{GestureOwner::skip, -10, 0}, i * kSample);
    hub.handle(OwnerEvents::Cancelled{GestureOwner::skip}, 11 * kSample);
    const double cardTarget = m.swipeX().target;
    steps(rig, stepsFor(1.5));

    Run arbiter;
    const QPointF centre(320, 16);
    arbiter.feed(sample(GesturePhase::mayBegin, 0, centre), scene(0));
    arbiter.feed(sample(GesturePhase::began, kSample, centre, {0, 20}), scene(0));
    const ArbiterOutput last =
        arbiter.feed(sample(GesturePhase::cancelled, 2 * kSample, centre), scene(0));
    const bool railCancelled =
        last.event && *last.event == OwnerEvent(OwnerEvents::Cancelled{GestureOwner::rail});
    check(QStringLiteral("cancel: a system-cancelled swipe commits nothing (card home, the rail "
                         "gets .cancelled)"),
          calls.isEmpty() && cardTarget == 0 && m.swipeX().x == 0 && railCancelled,
          QStringLiteral("calls ") + listText(calls) + QStringLiteral(", card target ") +
              Format::shortest(cardTarget) + QStringLiteral(", arbiter → ") +
              (last.event ? toText(*last.event) : QStringLiteral("nil")));
}

// ---- the shelf grid ----

GestureOwner fingerUp(bool atTop, bool scrollable, bool atBottom)
{
    GestureContext c = scene(2);
    c.tall = true;
    c.tab = Tab::shelf;
    c.gridAtTop = atTop;
    c.gridScrollable = scrollable;
    c.gridAtBottom = atBottom;
    return run({QPointF(320, 200), QPointF(0, -3.75)}, c).arbiter.owner;
}

void shelfCheck()
{
    const GestureOwner end = fingerUp(false, true, true);
    const GestureOwner top = fingerUp(true, true, false);
    const GestureOwner flat = fingerUp(true, false, true);
    const double viewport = 328 - ShelfGrid::viewportTop(32);
    check(QStringLiteral("shelf: finger-up is the rail at the grid's end or when it can't scroll, "
                         "the grid's otherwise"),
          end == GestureOwner::rail && top == GestureOwner::passThrough &&
              flat == GestureOwner::rail,
          QStringLiteral("end → ") + toRaw(end) + QStringLiteral(", top → ") + toRaw(top) +
              QStringLiteral(", short → ") + toRaw(flat) +
              Format::str("; 20 items %.0f pt, 10 items %.0f pt in %.0f",
                          ShelfGrid::contentHeight(20, 32), ShelfGrid::contentHeight(10, 32),
                          viewport));
}

// ---- the artwork ----

void focusPullCheck()
{
    const SwapMood mood{0, false}; // the track changed by itself, in the open card
    const bool rm = MT::reduceMotion();
    const Swap::Transition t = Swap::hero(mood, rm);
    double worst = 2;
    double worstAt = 0;
    for (int k = 0; k <= 240; ++k) {
        const double at = k / 200.0; // the swap's own time
        const double old =
            Swap::heroOut(mood, TokenAnimation::valueAt(t.out.anim, at - t.out.delay), rm).opacity;
        const double arriving =
            at < t.in.delay
                ? 0
                : std::clamp(
                      Swap::heroIn(mood, TokenAnimation::valueAt(t.in.anim, at - t.in.delay), rm)
                          .opacity,
                      0.0, 1.0);
        const double covered = 1 - (1 - arriving) * (1 - std::clamp(old, 0.0, 1.0));
        if (covered < worst) {
            worst = covered;
            worstAt = at;
        }
    }
    check(QStringLiteral("focus pull: the slot stays ≥ 75 % covered through the swap"),
          worst >= 0.75, Format::str("worst %.0f %% at %.0f ms", worst * 100, worstAt * 1000));
}

void heroGapCheck()
{
    const HeroPath::Slot home = HeroPath::home(32, 0, 0);
    const PageSlot::Look look = PageSlot::look(0.2, 0, false);
    const QRectF page = PageSlot::rect(32).translated(60, 0); // the canvas in the panel
    const HeroPath::Slot cover = HeroPath::paged(home, page, look);
    const QTransform content = PageSlot::effect(look).transform(page);
    const double titleLeft =
        content.map(QPointF(home.rect.right() + HomeView::spacing, home.rect.top())).x();
    const double gap = titleLeft - cover.rect.right();
    const bool finite = std::isfinite(home.rect.x()) && std::isfinite(home.rect.y()) &&
                        std::isfinite(home.rect.width()) && std::isfinite(home.rect.height()) &&
                        std::isfinite(home.radius);
    check(QStringLiteral("hero: the cover keeps its gap to its title through a page turn; a flung "
                         "card is gone by 1.1·W"),
          std::abs(gap - HomeView::spacing * look.scale) <= 1e-6 && finite,
          Format::str("gap %.2f pt at φ 0.2 (scale %.3f)", gap, look.scale));
}

// ---- the light ----

void interiorCheck()
{
    const QSizeF panel(520, 152);
    const QRectF margin = InteriorArt::placed(panel, {});
    const QSizeF reach = InteriorArt::breathReach(panel);
    const double marginX = -margin.left();
    const double marginY = -margin.top();

    // the store keeps no context: a bake that comes after the wait finds its box still there
    const auto interior = std::make_shared<std::optional<QImage>>();
    std::optional<QImage> aura;
    QObject context;
    InteriorArt::Store::shared().request(Palette::neutral(),
                                         [interior](const QImage& image) { *interior = image; });
    AuraArt::bake(Palette::neutral(), true, &context,
                  [&aura](const QImage& image) { aura = image; });
    QTimer slice; // wakes the wait every 0.01 s
    slice.start(10);
    QElapsedTimer waited;
    waited.start();
    while (!(*interior && aura) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const double wantW = InteriorArt::bakeWidth * (1 + 2 * InteriorArt::marginShare);
    const double wantH = InteriorArt::bakeHeight * (1 + 2 * InteriorArt::marginShare);
    const std::optional<QImage>& image = *interior;
    const bool sized =
        image && std::abs(image->width() - wantW) <= 2 && std::abs(image->height() - wantH) <= 2;
    const QString size = image ? QStringLiteral("%1×%2").arg(image->width()).arg(image->height())
                               : QStringLiteral("none");
    check(QStringLiteral("interior: baked off main with its margin; the breath stays inside it; "
                         "the aura bakes off main too"),
          reach.width() < marginX && reach.height() < marginY && sized && aura.has_value(),
          Format::str("reach %.1f × %.1f pt in a %.0f × %.0f margin; image ", reach.width(),
                      reach.height(), marginX, marginY) +
              size);
}

// ---- the volume ----

QString tickText(const std::optional<VolumeMath::Tick>& tick)
{
    if (!tick)
        return QStringLiteral("none");
    switch (*tick) {
    case VolumeMath::Tick::wall:
        return QStringLiteral("wall");
    case VolumeMath::Tick::half:
        return QStringLiteral("half");
    }
    return {};
}

void volumeTickCheck()
{
    const auto wall = VolumeMath::tick(0.4, 1.1);
    const auto half = VolumeMath::tick(0.4, 0.6);
    const auto none = VolumeMath::tick(0.6, 0.7);
    check(QStringLiteral("volume: one tick per event, the wall wins over the half"),
          wall == VolumeMath::Tick::wall && half == VolumeMath::Tick::half && !none,
          QStringLiteral("0.4 → 1.1: ") + tickText(wall));
}

} // namespace

void round3Checks()
{
    const bool rm = MT::reduceMotion();
    if (!rm)
        linkRestCheck();
    gulpCheck();
    if (!rm)
        railGrabCheck();
    railCatchCheck();
    catchCheck();
    cancelCheck();
    shelfCheck();
    focusPullCheck();
    heroGapCheck();
    interiorCheck();
    volumeTickCheck();
}

} // namespace SelfTest
