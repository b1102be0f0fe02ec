#include "selftest/Dov2SelfTest.h"

#include "base/Defaults.h"
#include "base/Format.h"
#include "base/SelfTest.h"
#include "base/WorkQueue.h"
#include "cards/AlertRules.h"
#include "cards/Dov2Hooks.h"
#include "cards/Essentials.h"
#include "cards/FullscreenScan.h"
#include "cards/ShortFade.h"
#include "cards/ShortRules.h"
#include "cards/Welcome.h"
#include "selftest/HoverChecks.h"
#include "shell/ActivityRules.h"
#include "shell/Displays.h"
#include "shell/PanelVisibility.h"
#include "ui/Font.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Dov2SelfTest {
namespace {

using SelfTest::check;
using Window = WindowList::Window;

// A queue whose time the checks move by hand.
class StepQueue final : public WorkQueue
{
public:
    double now = 0;
    void advance(double seconds)
    {
        const double until = now + seconds;
        for (;;) {
            auto next =
                std::min_element(m_armed.begin(), m_armed.end(),
                                 [](const Armed& a, const Armed& b) { return a.due < b.due; });
            if (next == m_armed.end() || next->due > until + 1e-9)
                break;
            const Armed item = *next;
            m_armed.erase(next);
            now = std::max(now, item.due);
            item.fire();
        }
        now = until;
    }

protected:
    void arm(double seconds, std::function<void()> fire) override
    {
        m_armed.push_back({now + std::max(seconds, 0.0), std::move(fire)});
    }

private:
    struct Armed
    {
        double due;
        std::function<void()> fire;
    };
    std::vector<Armed> m_armed;
};

// A desktop whose windows the checks lay out.
class FixtureWindows final : public WindowList
{
public:
    std::vector<Window> list;
    std::optional<qint64> front;
    bool available() const override { return true; }
    std::vector<Window> windows() override { return list; }
    std::optional<qint64> frontPID() override { return front; }
    bool menuShowing() override { return false; }
    void push() { emit changed(); }
};

// A notch that allows the welcome from a given try on and records its steps.
class FixtureDoor final : public NotchDoor
{
public:
    int allowFrom = 1; // the first try that is allowed; 0: never
    mutable int asked = 0;
    QStringList steps;
    bool welcomeAllowed() const override
    {
        ++asked;
        return allowFrom > 0 && asked >= allowFrom;
    }
    void warmUp() override { steps << QStringLiteral("warm"); }
    void coolDown() override { steps << QStringLiteral("cool"); }
    void openNotch() override { steps << QStringLiteral("open"); }
    void closeNotch() override { steps << QStringLiteral("close"); }
};

const QRectF kScreen(0, 0, 1512, 982);

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

void hover()
{
    // the pointer creeps a few points inside the notch, then rests
    const auto inside = [](double t) -> std::optional<PointerSample> {
        if (t > 0.4)
            return std::nullopt;
        return SelfTest::hoverSample(t, 776, 962 + 25 * t);
    };
    const SelfTest::HoverRun fresh = SelfTest::simulate(false, 1.2, false, false, inside);
    const SelfTest::HoverRun latched = SelfTest::simulate(false, 1.2, true, false, inside);
    check(QStringLiteral("hover: a notch closed under the pointer stays closed until it leaves"),
          fresh.kind == OpenKind::dwell && !latched.openT,
          QStringLiteral("fresh ") + SelfTest::hoverKindName(fresh.kind) + QStringLiteral(" at ") +
              SelfTest::hoverMs(fresh.openT) + QStringLiteral(", latched ") +
              SelfTest::hoverKindName(latched.kind));

    const auto arrive = [](double t) -> std::optional<PointerSample> {
        if (t > 0.4)
            return std::nullopt;
        return SelfTest::hoverSample(t, 776, 812 + 400 * t);
    };
    const SelfTest::HoverRun busy = SelfTest::simulate(false, 1.2, false, true, arrive);
    check(QStringLiteral("hover: a gesture under way holds the hover: no open at rest"),
          !busy.openT, QStringLiteral("opened ") + SelfTest::hoverMs(busy.openT));
}

void fullscreen()
{
    const auto covers = [](const Window& w, std::optional<qint64> front = std::nullopt) {
        return FullscreenScan::covers({w}, kScreen, front, WindowList::panelLayer);
    };
    const Window app{.bounds = kScreen.adjusted(0.5, 0, -0.5, 0.8), .ownerPID = 40};
    const Window shortBy2{.bounds = kScreen.adjusted(0, 0, 0, -2), .ownerPID = 40};
    const Window clear{.bounds = kScreen, .ownerPID = 40, .alpha = 0.01};
    check(QStringLiteral("fullscreen: a window on the screen within 1 pt covers it; 2 pt short or "
                         "clear does not"),
          covers(app) && !covers(shortBy2) && !covers(clear),
          QStringLiteral("within 1 ") + yesNo(covers(app)) + QStringLiteral(", 2 pt short ") +
              yesNo(covers(shortBy2)) + QStringLiteral(", alpha 0.01 ") + yesNo(covers(clear)));

    const Window above{.layer = WindowList::aboveLayer,
                       .bounds = kScreen,
                       .ownerPID = 40,
                       .ownerName = QStringLiteral("Player")};
    Window panel = above;
    panel.ownerName = QStringLiteral("Xfce4-panel");
    Window high = above;
    high.layer = WindowList::panelLayer;
    const bool front = covers(above, 40);
    const bool other = covers(above, 41);
    const bool system = covers(panel, 40);
    const bool level = covers(high, 40);
    check(QStringLiteral("fullscreen: above the normal layer only the front app's own window "
                         "counts, never the desktop's, never at the notch's level"),
          front && !other && !system && !level,
          QStringLiteral("front ") + yesNo(front) + QStringLiteral(", other app ") + yesNo(other) +
              QStringLiteral(", desktop ") + yesNo(system) + QStringLiteral(", notch level ") +
              yesNo(level));
}

void welcome()
{
    const auto launchedWith = [](const QString& mode, std::optional<bool> shown) {
        StepQueue queue;
        auto settings = Defaults::inMemory();
        if (shown)
            settings->set(QStringLiteral("welcome.shown"), *shown);
        Welcome w({.queue = &queue,
                   .controller = [] { return nullptr; },
                   .mode = [mode] { return mode; },
                   .settings = [&]() -> Defaults& { return *settings; },
                   .slowmo = [] { return 1.0; }});
        return w.launched();
    };
    const bool never = !launchedWith(QStringLiteral("0"), std::nullopt);
    const bool always = launchedWith(QStringLiteral("1"), true);
    const bool first = launchedWith({}, std::nullopt);
    const bool again = launchedWith({}, true);
    check(QStringLiteral("welcome: \"0\" never, \"1\" always, otherwise until welcome.shown"),
          never && always && first && !again,
          QStringLiteral("0 ") + yesNo(!never) + QStringLiteral(", 1 ") + yesNo(always) +
              QStringLiteral(", first launch ") + yesNo(first) + QStringLiteral(", shown ") +
              yesNo(again));

    StepQueue queue;
    auto settings = Defaults::inMemory();
    FixtureDoor door;
    door.allowFrom = 2;
    Welcome w({.queue = &queue,
               .controller = [&]() -> NotchDoor* { return &door; },
               .mode = [] { return QString(); },
               .settings = [&]() -> Defaults& { return *settings; },
               .slowmo = [] { return 1.0; }});
    w.launched();
    queue.advance(1.6);
    const bool waitedFirst = !w.running() && door.asked == 1;
    queue.advance(1.6);
    const bool begun = w.running() && door.steps == QStringList{"warm", "open"} &&
                       settings->boolValue(QStringLiteral("welcome.shown")) == true;
    queue.advance(4.9);
    const bool held = w.running();
    queue.advance(0.2);
    const bool ended = !w.running() && door.steps.size() == 4 && door.steps[2] == "close" &&
                       door.steps[3] == "cool";
    check(QStringLiteral("welcome: refused at the first try, it opens at the second, marks itself "
                         "shown and closes 5 s later"),
          waitedFirst && begun && held && ended, door.steps.join(QStringLiteral(" → ")));
}

void essentials()
{
    QStringList ids;
    QStringList needs;
    for (const Essentials::Hero& h : Essentials::heroes()) {
        ids << h.id;
        needs << (h.needs.isEmpty() ? QStringLiteral("-") : h.needs.first());
    }
    check(QStringLiteral("essentials: five heroes, music · meeting · calls · shelf · veil, with "
                         "their needs"),
          ids == QStringList{"music", "meeting", "calls", "shelf", "veil"} &&
              needs == QStringList{"auto", "cal", "ax", "-", "-"},
          ids.join(QStringLiteral(", ")) + QStringLiteral(" needing ") +
              needs.join(QStringLiteral(", ")));

    auto settings = Defaults::inMemory();
    const bool absent = Essentials::flag(*settings, QStringLiteral("k"));
    settings->set(QStringLiteral("k"), QStringLiteral("false"));
    const bool word = Essentials::flag(*settings, QStringLiteral("k"));
    settings->set(QStringLiteral("k"), false);
    const bool off = Essentials::flag(*settings, QStringLiteral("k"));
    check(QStringLiteral("essentials: a switch is on until a Bool false is stored"),
          absent && word && !off,
          QStringLiteral("absent ") + yesNo(absent) + QStringLiteral(", the word \"false\" ") +
              yesNo(word) + QStringLiteral(", false ") + yesNo(off));

    const Essentials::Hero& shelf = Essentials::heroes()[3];
    const Essentials::Hero& calls = Essentials::heroes()[2];
    const bool none =
        !Essentials::needsLine(shelf, QStringLiteral("Files"), Essentials::Need::allowed()) &&
        !Essentials::needsLine(calls, std::nullopt, Essentials::Need::allowed());
    check(QStringLiteral("essentials: no permission line for a hero that needs nothing or a "
                         "permission without a name"),
          none, {});
}

void shortCard()
{
    const QSizeF notch(190, 32);
    const QSizeF call = ShortRules::cardSize(ShortMoment::call, notch);
    const QSizeF timer = ShortRules::cardSize(ShortMoment::timer, notch);
    double widest = 0;
    for (const ShortMoment m : {ShortMoment::call, ShortMoment::timer}) {
        double row = 0;
        const auto buttons = ShortRules::buttons(m, false);
        for (const ShortRules::Button& b : buttons)
            row += ShortRules::buttonWidth(b.title, b.primary, b.ghost);
        row += ShortRules::buttonGap * double(buttons.size() - 1) + 2 * ShortRules::inset;
        widest = std::max(widest, row);
    }
    check(QStringLiteral("shortCard: wider than the notch, its buttons fit one row"),
          call.width() > notch.width() && timer.width() > notch.width() &&
              widest <= std::min(call.width(), timer.width()) + 1e-9,
          Format::str("call %.0f × %.0f, timer %.0f × %.0f, buttons %.0f", call.width(),
                      call.height(), timer.width(), timer.height(), widest));

    const auto primaries = [](ShortMoment m, bool held) {
        QStringList out;
        for (const ShortRules::Button& b : ShortRules::buttons(m, held))
            if (b.primary)
                out << b.title;
        return out;
    };
    check(QStringLiteral("shortCard: End is the call's one primary button, whether muted or not"),
          primaries(ShortMoment::call, false) == QStringList{"End"} &&
              primaries(ShortMoment::call, true) == QStringList{"End"},
          primaries(ShortMoment::call, true).join(QStringLiteral(", ")));

    GroupItem card;
    GroupItem panel;
    ShortFader fader(&card, &panel);
    const bool startsOnPanel = !card.isVisible() && panel.isVisible() && panel.opacity() == 1;
    fader.setCard(true, false);
    const bool cardIn = card.isVisible() && card.opacity() == 1 && !panel.isVisible();
    fader.setCard(false, false);
    const bool panelBack = !card.isVisible() && panel.isVisible() && panel.opacity() == 1;
    const bool halfway = ShortFade::cardShare(0.5) == 0.5 && ShortFade::panelShare(0.5) == 0.5;
    check(QStringLiteral("shortCard: the card and the open panel cross-fade, one in as the other "
                         "goes"),
          startsOnPanel && cardIn && panelBack && halfway,
          Format::str("halfway card %.2f, panel %.2f", ShortFade::cardShare(0.5),
                      ShortFade::panelShare(0.5)));
}

void oneAlert()
{
    const QDateTime now = SelfTest::fixedInstant();
    NotePill note;
    note.title = QStringLiteral("Deploy finished");
    note.line = QStringLiteral("ombry-web · production · 42 s, all checks green");
    const AlertFace face = AlertRules::face(PillContent(note), false, now);
    const double title =
        QFontMetricsF(Font::ui(13, Font::Weight::medium)).horizontalAdvance(face.title);
    const double line =
        QFontMetricsF(Font::ui(11, Font::Weight::medium)).horizontalAdvance(face.line);
    const double width = AlertRules::textWidth(face);
    check(QStringLiteral("oneAlert: the band is as wide as the wider of its two lines"),
          std::abs(width - std::max(title, line)) < 1e-9 && line > title,
          Format::str("title %.1f, line %.1f, band words %.1f", title, line, width));

    NotePill empty;
    empty.title = QStringLiteral("Saved");
    const AlertFace one = AlertRules::face(PillContent(empty), false, now);
    check(QStringLiteral("oneAlert: a pill without a line is one line, its title's width"),
          one.line.isEmpty() &&
              std::abs(
                  AlertRules::textWidth(one) -
                  QFontMetricsF(Font::ui(13, Font::Weight::medium)).horizontalAdvance(one.title)) <
                  1e-9,
          Format::str("%.1f", AlertRules::textWidth(one)));
}

void runStep()
{
    hover();
    fullscreen();
    welcome();
    essentials();
    shortCard();
    oneAlert();
}

void fullscreenStep()
{
    StepQueue queue;
    FixtureWindows windows;
    PanelVisibility visibility({.windows = &windows,
                                .queue = &queue,
                                .frame = [] { return std::optional<QRectF>(kScreen); },
                                .onScreen = [] { return true; }});
    visibility.observe();
    // the closed notch's rule: over a full-screen app it goes quiet
    const auto wings = [&](ShortMoment m) {
        const bool quiet = visibility.fullscreen();
        ActivityRules::Input in;
        in.momentWings = ShortRules::closedWings(m, quiet);
        in.quiet = quiet;
        return ActivityRules::wingsOut(in);
    };
    const bool before = wings(ShortMoment::call) && wings(ShortMoment::timer);
    windows.list = {Window{.bounds = kScreen, .ownerPID = 77}};
    windows.push();
    const bool heldIn = !wings(ShortMoment::call) && !wings(ShortMoment::timer);
    windows.list.clear();
    windows.push();
    queue.advance(0.6);
    const bool outAgain = wings(ShortMoment::call) && wings(ShortMoment::timer);
    check(QStringLiteral("dov 2b full screen: the call and timer wings stay in over a full-screen "
                         "app, and come out after"),
          before && heldIn && outAgain, {});

    // the band and the wings go quiet over a full-screen app at the default
    // full-screen preference, as the controller decides
    const auto covered = [&] {
        return visibility.fullscreen() &&
               DisplayPrefs::fullscreenFromRaw({}) == DisplayPrefs::FullscreenOpen::hidden;
    };
    windows.list = {Window{.bounds = kScreen, .ownerPID = 77}};
    windows.push();
    const bool bandHeld = covered();
    ActivityRules::Input key;
    key.quiet = covered();
    key.momentWings = ShortRules::closedWings(ShortMoment::call, key.quiet);
    key.volumeShowing = true;
    const bool vial = ActivityRules::choose(key) == NotchState::Activity::volume;
    windows.list.clear();
    windows.push();
    const bool bandBack = !covered();
    check(QStringLiteral("dov 2b full screen: no alert band over it; the volume vial still answers "
                         "a key"),
          bandHeld && vial && bandBack, {});
}

} // namespace Dov2SelfTest
