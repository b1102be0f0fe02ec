#include "selftest/GestureChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "notch/NotchMotion.h"
#include "selftest/GestureRig.h"
#include "shell/gestures/GestureArbiter.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"
#include "ui/MT.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace SelfTest {
namespace {

using namespace GestureRig;
using Key = NotchMotion::Key;
using Tab = NotchState::Tab;
constexpr double kFrame = 1.0 / 120;

// ---- scenes ----

GestureContext collapsed()
{
    return scene(0);
}

GestureContext open()
{
    return scene(2);
}

GestureContext shelf()
{
    GestureContext c = open();
    c.tab = Tab::shelf;
    return c;
}

GestureContext tallShelf(bool midScroll)
{
    GestureContext c = shelf();
    c.tall = true;
    if (midScroll) {
        c.gridAtTop = false;
        c.gridScrollable = true;
        c.gridAtBottom = false;
    }
    return c;
}

const QPointF kCentre(320, 16);
const QPointF kArt(128, 88);
const QPointF kCard(228, 88);
const QPointF kOffCard(428, 88);

ScrollSample momentum(GesturePhase phase, double t, const QPointF& at, const QPointF& d)
{
    ScrollSample s = sample(GesturePhase::none, t, at, d);
    s.momentum = phase;
    return s;
}

GestureOwner ownerOf(const Gesture& g, const GestureContext& context)
{
    return run(g, context).arbiter.owner;
}

void ownerCheck(const char* name, const Gesture& g, const GestureContext& context,
                GestureOwner want)
{
    const GestureOwner got = ownerOf(g, context);
    check(QString::fromUtf8(name), got == want, toRaw(got));
}

std::optional<double> releaseVelocity(const Run& r)
{
    const ArbiterOutput& last = r.outputs.back();
    if (!last.event)
        return std::nullopt;
    if (const auto* e = std::get_if<OwnerEvents::Ended>(&*last.event))
        return e->vy;
    return std::nullopt;
}

QString tabName(Tab tab)
{
    switch (tab) {
    case Tab::home:
        return QStringLiteral("home");
    case Tab::shelf:
        return QStringLiteral("shelf");
    }
    return {};
}

} // namespace

// ---- arbiter ----

void arbiterChecks()
{
    ownerCheck("arbiter: collapsed right-wing vertical → volume", {QPointF(414.5, 16), {0, 5}},
               collapsed(), GestureOwner::volume);
    ownerCheck("arbiter: collapsed centre vertical → rail", {kCentre, {0, 5}}, collapsed(),
               GestureOwner::rail);
    ownerCheck("arbiter: Option + centre vertical → volume", {kCentre, {0, 5}, true}, collapsed(),
               GestureOwner::volume);
    ownerCheck("arbiter: collapsed horizontal → skip", {kCentre, {5, 0.375}}, collapsed(),
               GestureOwner::skip);
    ownerCheck("arbiter: open card horizontal → skip", {kCard, {-5, 0.25}}, open(),
               GestureOwner::skip);
    ownerCheck("arbiter: open off-card horizontal → pager", {kOffCard, {-5, 0.25}}, open(),
               GestureOwner::pager);
    ownerCheck("arbiter: open art vertical → volume", {kArt, {0.125, -3.75}}, open(),
               GestureOwner::volume);
    ownerCheck("arbiter: open non-art vertical → rail", {kCard, {0.125, 3.75}}, open(),
               GestureOwner::rail);

    {
        const Run mid = run({kCentre, {0, -3.75}}, tallShelf(true));
        const bool anyConsume =
            std::any_of(mid.outputs.begin(), mid.outputs.end(),
                        [](const auto& o) { return o.disposition == Disposition::consume; });
        const GestureOwner atTop = ownerOf({kCentre, {0, -3.75}}, tallShelf(false));
        check(QStringLiteral("arbiter: tall shelf grid scrolled → upward is passThrough"),
              mid.arbiter.owner == GestureOwner::passThrough && !anyConsume,
              QStringLiteral("owner ") + toRaw(mid.arbiter.owner) +
                  QStringLiteral("; upward at the top → ") + toRaw(atTop));
    }
    {
        const GestureOwner regular = ownerOf({kCentre, {5, 0}}, shelf());
        const bool both = regular == GestureOwner::pager &&
                          ownerOf({kCentre, {5, 0}}, tallShelf(true)) == GestureOwner::pager;
        check(QStringLiteral("arbiter: shelf horizontal is always the pager"), both,
              QStringLiteral("regular and tall"));
    }
    {
        GestureArbiter a;
        a.pinch(PinchKind::rotate, GesturePhase::began, 2, kArt, open());
        const PinchOutput out = a.pinch(PinchKind::rotate, GesturePhase::changed, 5, kArt, open());
        const PinchEvent want{PinchKind::rotate, GesturePhase::began, 7};
        check(QStringLiteral("arbiter: rotate on the art → turntable"),
              a.pinchOwner == GestureOwner::turntable && out.disposition == Disposition::consume &&
                  out.event == want,
              QStringLiteral("owner ") + toRaw(a.pinchOwner) + QStringLiteral(", event ") +
                  toText(out.event));
    }
    {
        GestureArbiter a;
        a.pinch(PinchKind::magnify, GesturePhase::began, 0.02, kArt, open());
        a.pinch(PinchKind::rotate, GesturePhase::began, 3, kArt, open());
        a.pinch(PinchKind::rotate, GesturePhase::changed, 4, kArt, open());
        const PinchOutput last =
            a.pinch(PinchKind::magnify, GesturePhase::changed, 0.15, kArt, open());
        check(QStringLiteral("arbiter: rotate beats magnify (locked)"),
              a.pinchOwner == GestureOwner::turntable && !last.event,
              QStringLiteral("owner ") + toRaw(a.pinchOwner) +
                  QStringLiteral(", magnify after the lock → ") + toText(last.event));
    }
    {
        GestureArbiter a;
        a.pinch(PinchKind::magnify, GesturePhase::began, 0.04, kCentre, collapsed());
        const PinchOutput out =
            a.pinch(PinchKind::magnify, GesturePhase::changed, 0.04, kCentre, collapsed());
        const bool began = out.event && out.event->kind == PinchKind::magnify &&
                           out.event->phase == GesturePhase::began &&
                           std::abs(out.event->total - 0.08) < 1e-12;
        check(QStringLiteral("arbiter: magnify drives the rail (spread opens)"),
              a.pinchOwner == GestureOwner::rail && began,
              QStringLiteral("owner ") + toRaw(a.pinchOwner));
    }
    {
        Run r;
        r.feed(sample(GesturePhase::began, 0, kCentre, {3.5, 3.5}), collapsed());
        const ArbiterOutput last =
            r.feed(sample(GesturePhase::changed, kSample, kCentre, {0.01, 0.01}), collapsed());
        check(QStringLiteral("arbiter: a diagonal 5 pt does not lock"),
              !r.arbiter.locked && r.arbiter.owner == GestureOwner::none &&
                  last.disposition == Disposition::hold,
              QStringLiteral("locked=") + (r.arbiter.locked ? "true" : "false") +
                  QStringLiteral(" disposition=") + toRaw(last.disposition));
    }
    {
        const bool all = GestureArbiter::lock({17, 15}) == std::optional<bool>(true) &&
                         !GestureArbiter::lock({12, 11}) && !GestureArbiter::lock({9, 9.5}) &&
                         GestureArbiter::lock({2, 7}) == std::optional<bool>(false);
        check(QStringLiteral("arbiter: 16 pt diagonal locks by the larger axis"), all,
              QStringLiteral("(17,15) → H, (12,11) and (9,9.5) → wait, (2,7) → V"));
    }
    {
        Run r = run({kCentre, {0, 7.5}}, collapsed());
        const ArbiterOutput& end = r.outputs.back();
        const auto* ended = end.event ? std::get_if<OwnerEvents::Ended>(&*end.event) : nullptr;
        const ArbiterOutput m1 =
            r.feed(momentum(GesturePhase::began, 0.1, kCentre, {0, 9}), collapsed());
        const ArbiterOutput m2 =
            r.feed(momentum(GesturePhase::changed, 0.11, kCentre, {0, 9}), collapsed());
        const bool swallowed = m1.disposition == Disposition::consume && !m1.event &&
                               m2.disposition == Disposition::consume && !m2.event;
        check(QStringLiteral("arbiter: momentum after a commit is swallowed"),
              ended && ended->owner == GestureOwner::rail && r.arbiter.committed && swallowed,
              QStringLiteral("rail ended, 2 momentum events consumed silently"));
    }
    {
        Run r = run({kCentre, {0, -3.75}}, tallShelf(true));
        const ArbiterOutput m =
            r.feed(momentum(GesturePhase::changed, 0.2, kCentre, {0, -9}), tallShelf(true));
        check(QStringLiteral("arbiter: a passThrough gesture's momentum goes to the view"),
              m.disposition == Disposition::pass, toRaw(m.disposition));
    }
    {
        const auto touchDown = [](const GestureContext& context) {
            Run r;
            const ArbiterOutput down = r.feed(sample(GesturePhase::mayBegin, 0, kCentre), context);
            r.feed(sample(GesturePhase::ended, kSample, kCentre), context);
            return down;
        };
        GestureContext fling = collapsed();
        fling.railFlung = true;
        const ArbiterOutput plain = touchDown(collapsed());
        const ArbiterOutput flung = touchDown(fling);
        const ArbiterOutput rim = touchDown(collapsed());
        const std::vector<GestureAxis> four{GestureAxis::spin, GestureAxis::swipeX,
                                            GestureAxis::page, GestureAxis::slosh};
        const bool withRail = std::find(flung.catchAxes.begin(), flung.catchAxes.end(),
                                        GestureAxis::rail) != flung.catchAxes.end();
        check(QStringLiteral("arbiter: mayBegin catches the gesture axes only"),
              plain.catchAxes == four && withRail && rim.touch == std::optional<bool>(true),
              Format::str("no fling → %d axes, no rail; after a fling → + rail; touch rim on",
                          int(plain.catchAxes.size())));
    }
    {
        const double flick = releaseVelocity(run({kCentre, {0, 10}}, collapsed())).value_or(0);
        const double short4 =
            releaseVelocity(run({kCentre, {0, 10}, false, 3}, collapsed())).value_or(0);
        const double held =
            releaseVelocity(run({kCentre, {0, 10}, false, 7, 0.164}, collapsed())).value_or(-1);
        check(
            QStringLiteral(
                "arbiter: release velocity is the finger's own (±10 %), zero after an 80 ms stop"),
            std::abs(flick - 1250) <= 125 && std::abs(short4 - 1250) <= 125 && held == 0,
            Format::str("flick %.0f pt/s, 4-event flick %.0f, held then lifted %.0f", flick, short4,
                        held));
    }
}

// ---- skip, pager, volume ----

void skipChecks()
{
    {
        struct Case
        {
            double x, v;
            bool collapsed;
            int want;
        };
        const Case cases[] = {
            {-64, 0, false, -1},    {-63, 0, false, 0},    {70, 0, false, 1},
            {-10, -521, false, -1}, {-10, -519, false, 0}, {-10, 600, false, 0},
            {0, -600, false, -1},   {40, 0, true, 1},      {39, 0, true, 0},
        };
        const bool all = std::all_of(std::begin(cases), std::end(cases), [](const Case& c) {
            return CardSkip::commit(c.x, c.v, c.collapsed) == c.want;
        });
        check(QStringLiteral("skip: commits at 64 pt or 520 pt/s, not below"), all,
              QStringLiteral("64 → next, 63 → home, flick 521 → next, 519 → home, flick against "
                             "the drag → home; collapsed at 40"));
    }
    {
        const double steps[] = {30, 30, 10, -15, 15, -20, -10, 30};
        CardSkip skip;
        QStringList fired;
        std::vector<int> indices;
        for (int i = 0; i < 8; ++i)
            if (skip.move(steps[i])) {
                indices.push_back(i);
                fired << QString::number(i);
            }
        check(QStringLiteral("skip: the detent fires once per crossing, re-armed below 48"),
              indices == std::vector<int>{2, 7},
              QStringLiteral("fired at steps [") + fired.join(QStringLiteral(", ")) +
                  QStringLiteral("] (expected 2 and 7)"));
    }
    {
        CardSkip skip;
        double maxStep = 0;
        bool monotonic = true;
        bool oneToOne = true;
        bool bounded = true;
        double prev = 0;
        for (int i = 0; i <= 2400; ++i) {
            skip.raw = -600 + 0.5 * i;
            const double shown = skip.shown();
            if (i > 0) {
                monotonic = monotonic && shown >= prev - 1e-9;
                maxStep = std::max(maxStep, std::abs(shown - prev));
            }
            if (std::abs(skip.raw) <= 150)
                oneToOne = oneToOne && shown == skip.raw;
            bounded = bounded && std::abs(shown) < 225;
            prev = shown;
        }
        skip.raw = 5000;
        const double far = skip.shown();
        check(QStringLiteral("skip: rubber is continuous and bounded (1:1 to 150, < 225)"),
              monotonic && maxStep <= 0.500000001 && oneToOne && bounded && far < 225,
              Format::str("max step %.3f pt per 0.5 pt, display(5000) = %.1f", maxStep, far));
    }
    {
        CardSkip skip;
        skip.collapsed = true;
        skip.raw = -1000;
        const double left = skip.shown();
        skip.raw = 1000;
        const double shown = skip.shown();
        // a long drag reaches the limit (prints 14.00) and never passes it, either way
        const auto atLimit = [](double d) { return d <= 14 && d >= 13.995; };
        check(QStringLiteral("skip: the collapsed nudge never passes 14 pt"),
              atLimit(shown) && atLimit(-left), Format::str("%.2f pt", shown));
    }
}

void pagerChecks()
{
    {
        const bool all = PagerMath::landing(0.3, 2.5) == Tab::shelf &&
                         PagerMath::landing(0.3, 0) == Tab::home &&
                         PagerMath::landing(0.8, -4) == Tab::home;
        check(QStringLiteral("pager: release projects page + v·0.1"), all,
              QStringLiteral("0.3 + 2.5/s → Shelf, 0.3 at rest → Home, 0.8 − 4/s → Home"));
    }
    {
        double widest = 0;
        for (int i = 0; i <= 100; ++i)
            widest = std::max(widest, PagerMath::pillWidth(i / 100.0));
        const bool onTabs = PagerMath::pillWidth(0) == 30 &&
                            std::abs(PagerMath::pillWidth(1) - 30) < 1e-9 &&
                            PagerMath::pillWidth(0.5) == 44;
        const bool centres = PagerMath::pillCentre(0) == 15 && PagerMath::pillCentre(1) == 51;
        check(QStringLiteral("pager: the pill is 30 wide on a tab and peaks at 44 halfway"),
              widest == 44 && onTabs && centres,
              Format::str("width %.1f at 0.5, centres %.0f → %.0f", PagerMath::pillWidth(0.5),
                          PagerMath::pillCentre(0), PagerMath::pillCentre(1)));
    }
    {
        const double below = PagerMath::display(-1);
        const double above = PagerMath::display(2);
        check(QStringLiteral("pager: rubber at the ends stays inside 0.08 of a page"),
              below < 0 && below >= -0.08 && above > 1 && above <= 1.08,
              Format::str("−1 → %.3f, 2 → %.3f", below, above));
    }
}

void volumeChecks()
{
    {
        const double a = VolumeMath::display(3, 30);
        const double b = VolumeMath::display(-3, 88);
        const double over = (a - 1) * 30;
        const double under = -b * 88;
        check(QStringLiteral("volume: the wall rubber stays ≤ 4 pt past either wall"),
              a > 1 && b < 0 && over <= 4.000000001 && under <= 4.000000001,
              Format::str("+%.2f pt past 100 %%, %.2f pt past 0 %%", over, under));
    }
    {
        using VolumeMath::Tick;
        struct Case
        {
            double from, to;
            std::vector<Tick> want;
        };
        const Case cases[] = {
            {0.4, 0.6, {Tick::half}}, {0.9, 1.1, {Tick::wall}}, {0.1, -0.1, {Tick::wall}},
            {1.2, 1.3, {}},           {0.2, 0.3, {}},           {0.6, 0.4, {Tick::half}},
        };
        const bool all = std::all_of(std::begin(cases), std::end(cases), [](const Case& c) {
            return VolumeMath::ticks(c.from, c.to) == c.want;
        });
        check(QStringLiteral("volume: haptics at 0 %, 100 % and crossing 50 %"), all,
              QStringLiteral("0.4→0.6 half, 0.9→1.1 wall, 0.1→−0.1 wall, inside the wall nothing"));
    }
}

// ---- turntable ----

void turntableChecks()
{
    const double s = MT::slowmo();
    auto time = std::make_shared<double>(0);
    auto motion = std::make_unique<NotchMotion>();
    motion->setHapticsEnabled(false);
    motion->clock = [time] { return *time; };
    motion->coast(Key::spin, 420, 3.2, 6);

    const double travel = 420 / 3.2;
    double prev = motion->spin().x;
    double maxStep = 0;
    double stopT = -1;
    for (int i = 0, n = int(3 * s * 120); i < n; ++i) {
        *time += kFrame;
        motion->step(*time);
        const NotchMotion::Axis& spin = motion->spin();
        maxStep = std::max(maxStep, std::abs(spin.x - prev));
        prev = spin.x;
        if (stopT < 0 && s * std::abs(spin.v) < 6)
            stopT = *time;
    }
    const double spin = motion->spin().x;
    check(QStringLiteral("decay: travels ω/k and rests exactly there"),
          std::abs(spin - travel) < 1e-6 && !motion->active(),
          Format::str("%.2f° (ω/k = %.2f°)", spin, travel));
    check(QStringLiteral("decay: below 6°/s within ≈ 1.3 s at 420°/s"),
          stopT >= 1.2 * s && stopT <= 1.4 * s && maxStep < std::max(1.925, 4 / s),
          Format::str("stopped at %.3f s, max step %.2f° per frame", stopT, maxStep));

    const TurnBase base{0, 0, 1000};
    const double fullTurn = base.time(360);
    // 37 s into a 200 s track: a turn back or two forward would leave it
    const TurnBase mid{37, 0, 200};
    const bool clamped =
        mid.time(-360) == 0 && mid.time(720) == 200 && std::abs(mid.time(90) - 73) < 1e-9;
    check(QStringLiteral("turntable: a full turn is 144 s, clamped to the track"),
          std::abs(fullTurn - 144) < 1e-9 && clamped,
          QStringLiteral("360° → ") + Format::shortest(fullTurn) + QStringLiteral(" s"));
}

// ---- hub ----

namespace {

struct Recorder
{
    QStringList calls;
    double vol = 0.5;
    std::vector<Haptics::Pattern> taps;
    std::vector<double> scrubs; // seconds

    bool tapped(Haptics::Pattern p) const
    {
        return std::find(taps.begin(), taps.end(), p) != taps.end();
    }
};

// A real engine on a test clock from 10 s, a fresh look, and a hub whose hooks
// write into the recorder.
struct HubRig
{
    std::shared_ptr<double> time = std::make_shared<double>(10);
    std::unique_ptr<NotchMotion> motion = std::make_unique<NotchMotion>();
    std::unique_ptr<GestureLook> look = std::make_unique<GestureLook>();
    std::unique_ptr<GestureHub> hub;
    std::shared_ptr<Recorder> log = std::make_shared<Recorder>();

    explicit HubRig(bool expanded, double vol = 0.5)
    {
        log->vol = vol;
        motion->setHapticsEnabled(false);
        motion->clock = [t = time] { return *t; };
        hub = std::make_unique<GestureHub>(*motion, *look);
        ContentHooks& h = hub->hooks;
        const std::shared_ptr<Recorder> r = log;
        h.next = [r] { r->calls << QStringLiteral("next"); };
        h.previous = [r] { r->calls << QStringLiteral("previous"); };
        h.position = [] { return std::optional<double>(37); };
        h.duration = [] { return std::optional<double>(200); };
        h.scrub = [r](double s) {
            r->calls << Format::str("scrub %.0f", s);
            r->scrubs.push_back(s);
        };
        h.seek = [r](double s) { r->calls << Format::str("seek %.0f", s); };
        h.selectTab = [r](Tab tab) { r->calls << QStringLiteral("tab ") + tabName(tab); };
        h.volume = [r] { return r->vol; };
        h.setVolume = [r](double v) {
            r->vol = v;
            return true;
        };
        h.showVial = [r](bool on) {
            r->calls << (on ? QStringLiteral("vial") : QStringLiteral("drain"));
        };
        h.expanded = [expanded] { return expanded; };
        h.liquidHeight = [] { return 88.0; };
        h.haptic = [r](Haptics::Pattern p, MT::DetentAxis) { r->taps.push_back(p); };
    }

    void gesture(const Gesture& g, const GestureContext& context)
    {
        GestureArbiter arbiter;
        for (const ScrollSample& s : samples(g)) {
            const ArbiterOutput out = arbiter.scroll(s, context);
            if (out.event)
                hub->handle(*out.event, 0);
        }
    }

    void settle()
    {
        for (int i = 0, n = int(2 * MT::slowmo() * 120); i < n; ++i) {
            *time += kFrame;
            motion->step(*time);
        }
    }
};

} // namespace

void hubChecks()
{
    {
        HubRig rig(true);
        rig.gesture({kCard, {-11.25, 0.25}}, open());
        const double target = rig.motion->swipeX().target;
        check(QStringLiteral("hub: a card swipe left calls next() and flings the card"),
              rig.log->calls == QStringList{QStringLiteral("next")} && target == -330 &&
                  rig.look->ghostLocked() && rig.log->tapped(Haptics::Pattern::alignment),
              QStringLiteral("calls ") + listText(rig.log->calls) + QStringLiteral(", target ") +
                  Format::shortest(target));

        // A new track arrives while the ghost shows.
        rig.hub->newTrack();
        const NotchMotion::Axis& x = rig.motion->swipeX();
        check(QStringLiteral("hub: the new track resets the card to 0 at once"),
              x.x == 0 && x.target == 0, QStringLiteral("swipeX ") + Format::shortest(x.x));
    }
    {
        HubRig rig(true);
        rig.gesture({kCard, {-1, 1.0 / 30}, false, 29}, open());
        rig.settle();
        check(QStringLiteral("hub: a short card drag springs home without skipping"),
              rig.log->calls.isEmpty() && rig.motion->swipeX().x == 0,
              QStringLiteral("calls ") + listText(rig.log->calls));
    }
    {
        HubRig rig(false);
        rig.gesture({kCentre, {7.5, 0.25}}, collapsed());
        const double target = rig.motion->swipeX().target;
        rig.settle();
        check(QStringLiteral("hub: collapsed swipe right → previous(), the nudge springs back"),
              rig.log->calls == QStringList{QStringLiteral("previous")} && target == 0 &&
                  rig.motion->swipeX().x == 0,
              QStringLiteral("calls ") + listText(rig.log->calls));
    }
    {
        HubRig rig(true);
        rig.gesture({kOffCard, {-37.5, 0.25}}, open());
        rig.settle();
        const double page = rig.motion->page().x;
        check(QStringLiteral("hub: off-card swipe left pages to the Shelf"),
              rig.log->calls == QStringList{QStringLiteral("tab shelf")} && page == 1,
              QStringLiteral("calls ") + listText(rig.log->calls) + QStringLiteral(", page ") +
                  Format::shortest(page));
    }
    {
        HubRig rig(true, 0);
        rig.gesture({kArt, {0, -10}, false, 39}, open());
        rig.settle();
        const double level = rig.motion->lvl().x;
        check(QStringLiteral(
                  "hub: 400 pt up on the art pours 0 → 1 (vial out, ticks at 50 % and 100 %)"),
              std::abs(rig.log->vol - 1) < 1e-9 && !rig.log->calls.isEmpty() &&
                  rig.log->calls.first() == QStringLiteral("vial") && std::abs(level - 1) < 1e-6 &&
                  rig.log->tapped(Haptics::Pattern::levelChange) &&
                  rig.log->tapped(Haptics::Pattern::alignment),
              Format::str("volume %.3f, level %.3f, ticks %d", rig.log->vol, level,
                          int(rig.log->taps.size())));
    }
    {
        HubRig rig(true);
        // Six rotation steps of -4 degrees (clockwise), routed as the controller does.
        GestureArbiter arbiter;
        for (int i = 0; i < 6; ++i) {
            const double t = (i + 1) * kSample;
            const GesturePhase phase = i == 0 ? GesturePhase::began : GesturePhase::changed;
            const PinchOutput out = arbiter.pinch(PinchKind::rotate, phase, -4, kArt, open());
            if (!out.event || out.event->kind != PinchKind::rotate)
                continue;
            if (out.event->phase == GesturePhase::began)
                rig.hub->turnBegin(out.event->total, t);
            else
                rig.hub->turnChange(out.event->total, t);
        }
        const double spinAfter = rig.motion->spin().x;
        rig.hub->turnChange(-24, 0.056); // the fingers hold still
        rig.hub->turnEnd(0.056);
        const bool coasting = rig.hub->coasting();
        rig.settle();

        const QStringList& calls = rig.log->calls;
        const bool scrubbed = std::any_of(calls.begin(), calls.end(), [](const QString& c) {
            return c.startsWith(QStringLiteral("scrub"));
        });
        const bool endsWell =
            !calls.isEmpty() && (calls.last().startsWith(QStringLiteral("seek")) ||
                                 calls.last().startsWith(QStringLiteral("scrub")));
        // forward of the 37 s the position hook reports
        const std::vector<double>& scrubs = rig.log->scrubs;
        const bool forward =
            std::all_of(scrubs.begin(), scrubs.end(), [](double seconds) { return seconds > 37; });
        const QStringList lastThree = calls.mid(std::max<qsizetype>(0, calls.size() - 3));
        check(QStringLiteral("hub: a clockwise twist turns the record and scrubs forward"),
              spinAfter > 15 && scrubbed && forward && endsWell,
              Format::str("spin %.1f°, coasting %s, calls ", spinAfter, coasting ? "yes" : "no") +
                  lastThree.join(QStringLiteral(", ")));
        const double rest = rig.motion->spin().x;
        check(QStringLiteral("hub: the release coasts on friction"), coasting && rest > spinAfter,
              Format::str("spin at rest %.1f°", rest));
    }
}

} // namespace SelfTest
