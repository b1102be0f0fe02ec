#include "selftest/PlatformSelfTest.h"

#include "Desk/TimerRules.h"
#include "Desk/widgets/DeskNotes.h"
#include "Desk/widgets/NotesRing.h"
#include "Desk/widgets/ShortcutRules.h"
#include "Desk/widgets/TodoRules.h"
#include "base/Format.h"
#include "base/SelfTestSummary.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilRules.h"
#include "shell/AgentVeil.h"
#include "shell/Displays.h"
#include "shell/HoverCommit.h"
#include "shell/PanelPlacement.h"
#include "shell/ShellDoctor.h"
#include "ui/EditKeys.h"

namespace PlatformSelfTest {
namespace {

using DisplayPrefs::Notchless;
using DisplayPrefs::ScreenMode;

// The fixtures are written with the origin at the bottom left, as a desktop
// with a menu bar lists them; placement works top-down, so they are turned
// over once, against the first screen's height.
constexpr double kPrimaryHeight = 1440;

QRectF topDown(const QRectF& r)
{
    return QRectF(r.x(), kPrimaryHeight - r.bottom(), r.width(), r.height());
}

QPointF topDown(const QPointF& p)
{
    return QPointF(p.x(), kPrimaryHeight - p.y());
}

ScreenInfo external()
{
    return {2, QStringLiteral("Annex"), topDown(QRectF(0, 0, 2560, 1440)), std::nullopt, false, 30};
}

ScreenInfo builtIn()
{
    return {
        1, QStringLiteral("Built-in"), topDown(QRectF(2560, 0, 1512, 982)), QSizeF(185, 32), true,
        32};
}

bool shows(const Placement& p, const ScreenInfo& s)
{
    const auto* show = std::get_if<PlacementShow>(&p);
    return show && show->screen == s;
}

bool hides(const Placement& p, const QString& reason)
{
    const auto* hide = std::get_if<PlacementHide>(&p);
    return hide && hide->reason == reason;
}

QString sizeText(const QSizeF& s)
{
    return Format::str("(%.1f, %.1f)", s.width(), s.height());
}

QString problemsText(const std::vector<ShellProblem>& found)
{
    QStringList names;
    for (const ShellProblem p : found)
        names << toRaw(p);
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

bool exactly(const std::vector<ShellProblem>& found, ShellProblem p)
{
    return found == std::vector<ShellProblem>{p};
}

} // namespace

void placement(const SelfTest::Reporter& report)
{
    const std::vector<ScreenInfo> two{external(), builtIn()};
    const std::vector<ScreenInfo> lidClosed{external()};
    const auto choose = PlacementPolicy::choose;

    {
        const Placement p = choose(two, ScreenMode::builtIn, std::nullopt, Notchless::draw);
        report(
            QStringLiteral(
                "plix 10: built-in mode picks the notch screen even when another screen is main"),
            shows(p, builtIn()), describe(p));
    }
    report(QStringLiteral(
               "plix 10: main mode picks the menu-bar screen, and hides there when set to hide"),
           shows(choose(two, ScreenMode::main, std::nullopt, Notchless::draw), external()) &&
               hides(choose(two, ScreenMode::main, std::nullopt, Notchless::hide),
                     QStringLiteral("Annex has no notch")),
           QString());
    report(QStringLiteral("plix 10: pointer mode follows the pointer, with the top row counted in"),
           shows(choose(two, ScreenMode::pointer, topDown(QPointF(100, 1440)), Notchless::draw),
                 external()) &&
               shows(choose(two, ScreenMode::pointer, topDown(QPointF(3000, 500)), Notchless::draw),
                     builtIn()) &&
               shows(choose(two, ScreenMode::pointer, std::nullopt, Notchless::draw), builtIn()),
           QString());
    report(
        QStringLiteral(
            "plix 10: lid closed — the external screen draws the notch, or hides as set"),
        shows(choose(lidClosed, ScreenMode::builtIn, std::nullopt, Notchless::draw), external()) &&
            hides(choose(lidClosed, ScreenMode::builtIn, std::nullopt, Notchless::hide),
                  QStringLiteral("Annex has no notch")) &&
            hides(choose({}, ScreenMode::builtIn, std::nullopt, Notchless::draw),
                  QStringLiteral("No screen is connected")),
        QString());
    {
        ScreenInfo tallBar = external();
        ScreenInfo lowBar = external();
        lowBar.menuBarH = 20;
        const QSizeF tall = PanelPlacement::notchSize(tallBar);
        const QSizeF low = PanelPlacement::notchSize(lowBar);
        const bool ok = tall == QSizeF(190, 30) && low == QSizeF(190, 24) &&
                        PanelPlacement::notchSize(builtIn()) == QSizeF(185, 32);
        report(QStringLiteral("plix 10: the drawn notch is the menu bar's height (24 at least); a "
                              "real one is kept"),
               ok, sizeText(tall) + u' ' + sizeText(low));
    }
    {
        // computed top-down, reported the way the fixture is written
        const QRectF frame = topDown(PanelPlacement::panelFrame(builtIn().frame, QSizeF(520, 164)));
        report(QStringLiteral("plix 10: the panel is centred on its screen, against the top"),
               frame == QRectF(3056, 818, 520, 164),
               Format::str("(%.1f, %.1f, %.1f, %.1f)", frame.x(), frame.y(), frame.width(),
                           frame.height()));
    }
    {
        using DisplayPrefs::FullscreenOpen;
        // which open attempts get through over a full-screen app, every kind under every setting
        const auto opens = [](FullscreenOpen pref) {
            QList<OpenKind> out;
            for (const OpenKind kind :
                 {OpenKind::dwell, OpenKind::push, OpenKind::drag, OpenKind::click})
                if (HoverCommit::fullscreenAllows(pref, kind))
                    out << kind;
            return out;
        };
        const bool ok =
            opens(FullscreenOpen::hover) ==
                QList<OpenKind>{OpenKind::dwell, OpenKind::push, OpenKind::drag, OpenKind::click} &&
            opens(FullscreenOpen::push) == QList<OpenKind>{OpenKind::push, OpenKind::click} &&
            opens(FullscreenOpen::never) == QList<OpenKind>{OpenKind::click};
        report(QStringLiteral("plix 10: over a full-screen app — hover opens all, push only pushes "
                              "and clicks, never only clicks"),
               ok, QString());
    }
}

void doctor(const SelfTest::Reporter& report)
{
    const QRectF expected(100, 800, 520, 164);
    const QRectF oneScreen(0, 0, 1512, 982);
    const QRectF farScreen(5000, 0, 100, 100);
    const QSizeF notch(185, 32);
    const PanelPlacement::Observed healthy{expected, expected, {oneScreen}, notch,
                                           notch,    false,    true};
    const auto with = [&](auto change) {
        PanelPlacement::Observed o = healthy;
        change(o);
        return PanelPlacement::problems(o);
    };
    using O = PanelPlacement::Observed;

    {
        const auto found = PanelPlacement::problems(healthy);
        report(QStringLiteral("plix 10: the doctor passes a shell where it should be"),
               found.empty(), problemsText(found));
    }
    report(QStringLiteral("plix 10: the doctor sees a moved window, a resized one, and one the "
                          "server doesn't list"),
           exactly(with([](O& o) { o.server = QRectF(105, 800, 520, 164); }),
                   ShellProblem::misplaced) &&
               exactly(with([](O& o) { o.server = QRectF(100, 800, 400, 164); }),
                       ShellProblem::wrongSize) &&
               exactly(with([](O& o) { o.server.reset(); }), ShellProblem::notInWindowList),
           QString());
    report(QStringLiteral("plix 10: the doctor sees a changed notch, a window off every screen, "
                          "and the wrong visibility"),
           exactly(with([](O& o) { o.shownNotch = QSizeF(190, 24); }), ShellProblem::notchSize) &&
               exactly(with([&](O& o) { o.screens = {farScreen}; }), ShellProblem::offScreen) &&
               exactly(with([](O& o) { o.visible = false; }), ShellProblem::hiddenButWanted) &&
               exactly(with([](O& o) { o.shouldHide = true; }), ShellProblem::shownButNotWanted),
           QString());

    ShellDoctor& doc = ShellDoctor::shared();
    const size_t before = doc.log().size();
    doc.record(QStringLiteral("Wake"), {}, QString(), true);
    const bool quiet = doc.log().size() == before;
    for (int i = 0; i <= 11; ++i)
        doc.record(QStringLiteral("Test %1").arg(i), {ShellProblem::misplaced},
                   QStringLiteral("re-placed"), i % 2 == 0);
    const QString first = doc.log().empty() ? QString() : doc.log().front().line();
    report(QStringLiteral("plix 10: the repair log keeps the last 10, newest first, and a quiet "
                          "pass stays out of it"),
           quiet && doc.log().size() == 10 && doc.log().front().why == QLatin1String("Test 11") &&
               first == QStringLiteral("Test 11: the window moved → re-placed — STILL WRONG"),
           first);
}

void veil(const SelfTest::Reporter& report, const QDateTime& now)
{
    using namespace VeilRules;
    const VeilReason agent = VeilReason::agentAtWork();
    {
        const Toggle lifted = toggle({agent}, {});
        const VeilReasons gone = effective({agent}, {QStringLiteral("agent")});
        const Toggle lock = toggle({VeilReason::locked()}, {});
        report(
            QStringLiteral("plix 10: Claude Code at work can be lifted with ⌃⌥V; the lock can't"),
            lifted == Toggle(Lifted{{QStringLiteral("agent")}}) && gone.empty() &&
                lock == Toggle(Refused{{VeilReason::locked()}}),
            QString());
    }
    report(QStringLiteral("plix 10: the agent veil — on while a session worked in the last 15 min, "
                          "off when stale or turned off"),
           AgentVeil::reasons({now.addSecs(-60)}, now, true) == VeilReasons{agent} &&
               AgentVeil::reasons({now.addSecs(-901)}, now, true).empty() &&
               AgentVeil::reasons({now}, now, false).empty(),
           QString());

    // only a veil that nothing else holds can be judged alone
    VeilCenter& shared = VeilCenter::shared();
    if (!shared.reasons().empty())
        return;
    const QString key = QStringLiteral("selftest");
    shared.external(key, {agent});
    const bool on = !shared.reasons().empty();
    shared.hotkey();
    const bool lifted = shared.reasons().empty();
    shared.external(key, {});
    shared.external(key, {agent});
    const bool again = !shared.reasons().empty();
    shared.external(key, {});
    const auto word = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    report(QStringLiteral(
               "plix 10: an outside reason veils, ⌃⌥V lifts it, and the lift ends with the work"),
           on && lifted && again && shared.reasons().empty(),
           QStringLiteral("on ") + word(on) + QStringLiteral(" lifted ") + word(lifted) +
               QStringLiteral(" again ") + word(again));
}

void keys(const SelfTest::Reporter& report)
{
    using namespace EditKeys;
    const auto is = [](const QString& chars, Flags flags, const char* want) {
        return selector(chars, flags) == std::optional<QByteArray>(want);
    };
    const auto none = [](const QString& chars, Flags flags) {
        return !selector(chars, flags).has_value();
    };
    const bool ok = is(QStringLiteral("v"), command, "paste:") &&
                    is(QStringLiteral("c"), command | capsLock, "copy:") &&
                    is(QStringLiteral("X"), command, "cut:") &&
                    is(QStringLiteral("a"), command, "selectAll:") &&
                    is(QStringLiteral("z"), command, undo().constData()) &&
                    is(QStringLiteral("z"), shift | command, redo().constData()) &&
                    none(QStringLiteral("v"), option | command) &&
                    none(QStringLiteral("v"), control | command) &&
                    none(QStringLiteral("q"), command);
    report(QStringLiteral(
               "plix 10: the edit keys without a menu bar — ⌘X ⌘C ⌘V ⌘A ⌘Z ⇧⌘Z, and nothing else"),
           ok, QString());
}

void widgets(const SelfTest::Reporter& report, const QDateTime& now)
{
    const auto at = [&](double s) { return now.addMSecs(qint64(s * 1000)); };
    const auto ids = [](const auto& list) {
        QStringList out;
        for (const auto& item : list)
            out.append(item.id);
        return out;
    };
    const auto list = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* item : items)
            out.append(QString::fromUtf8(item));
        return out;
    };
    const auto is = [&](const QStringList& got, std::initializer_list<const char*> want) {
        return got == list(want);
    };
    const DeskTimer a{QStringLiteral("a"), QStringLiteral("Tea"), at(-60), at(240), std::nullopt};
    const DeskTimer b{QStringLiteral("b"), QString(), at(-600), at(60), std::nullopt};
    const DeskTimer c{QStringLiteral("c"), QStringLiteral("Focus"), at(-1680), at(-180),
                      std::nullopt};
    const QList<DeskTimer> timers{a, b, c};
    report(QStringLiteral("plix 10: timers — the running ones by end, the ended ones (½ s early "
                          "counts)"),
           is(ids(TimerRules::running(timers, now)), {"b", "a"}) &&
               is(ids(TimerRules::ended(timers, now)), {"c"}) &&
               is(ids(TimerRules::ended({b}, at(59.7))), {"b"}),
           QString());

    const QString done = TimerRules::doneLine(c, now);
    report(QStringLiteral("plix 10: timer words — lengths, the late end, and typed minutes"),
           TimerRules::length(1500) == QLatin1String("25 min") &&
               TimerRules::length(5400) == QLatin1String("1 h 30") &&
               TimerRules::length(7200) == QLatin1String("2 h") &&
               TimerRules::length(45) == QLatin1String("45 s") &&
               done == QStringLiteral("25 min · Focus · ended 3 min ago") &&
               TimerRules::minutes(QStringLiteral(" 25 ")) == std::optional<int>(25) &&
               !TimerRules::minutes(QStringLiteral("0")) &&
               !TimerRules::minutes(QStringLiteral("1441")) &&
               !TimerRules::minutes(QStringLiteral("tea")),
           done);

    QStringList names;
    for (int n = 1; n <= 25; ++n)
        names.append(QString::asprintf("202610%02d-090000.txt", n));
    names.append(QStringLiteral("notes.tmp"));
    const QStringList pruned = NotesRing::prune(names, 20);
    const QString version = NotesRing::versionName(now);
    const QString onDisk = QStringLiteral("notes");
    report(QStringLiteral("plix 10: notes — one version per 2 min, the ring keeps the newest 20"),
           pruned.size() == 5 && pruned.front() == QLatin1String("20261001-090000.txt") &&
               !pruned.contains(QLatin1String("notes.tmp")) &&
               !DeskNotes::versionDue(onDisk, at(-60), now) &&
               DeskNotes::versionDue(onDisk, at(-120), now) &&
               version == QLatin1String("20261008-090000.txt"),
           version);

    const DeskTodo t1{QStringLiteral("1"), QStringLiteral("Call the notary"), false, at(-300),
                      std::nullopt};
    const DeskTodo t2{QStringLiteral("2"), QStringLiteral("Sign"), true, at(-900), at(-100)};
    const DeskTodo t3{QStringLiteral("3"), QStringLiteral("Old"), true, at(-9 * 86400.0),
                      at(-8 * 86400.0)};
    const DeskTodo t4{QStringLiteral("4"), QStringLiteral("Visit"), false, at(-60), std::nullopt};
    report(QStringLiteral("plix 10: to-do — open first (oldest first), done after; done ones "
                          "leave after 7 days"),
           is(ids(TodoRules::sorted({t2, t4, t1})), {"1", "4", "2"}) &&
               is(ids(TodoRules::prune({t1, t2, t3, t4}, now)), {"1", "2", "4"}),
           QString());

    report(QStringLiteral("plix 10: Shortcuts — the list read once per name, sorted; four "
                          "favourites at most"),
           is(ShortcutRules::parse(QStringLiteral("Zeta\n  alpha \n\nBeta\nZeta\n")),
              {"alpha", "Beta", "Zeta"}) &&
               is(ShortcutRules::toggle(QStringLiteral("E"), list({"A", "B", "C", "D"})),
                  {"A", "B", "C", "D"}) &&
               is(ShortcutRules::toggle(QStringLiteral("B"), list({"A", "B"})), {"A"}) &&
               is(ShortcutRules::toggle(QStringLiteral("C"), list({"A"})), {"A", "C"}),
           QString());

    const QString summary = SelfTestSummary::summary(
        QStringLiteral("PASS  a — x\nPASS  b — y\nFAIL  c — z\nSELFTEST FAIL\n"));
    const bool kept = summary == QStringLiteral("SELFTEST FAIL · 2 passed, 1 failed\nFAIL  c — z");
    QString shown = summary;
    shown.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    report(QStringLiteral("plix 10: the About pane's self-test summary"), kept,
           kept ? QStringLiteral("2 passed, 1 failed, its line kept")
                : QStringLiteral("got: ") + shown);
}

void runStep()
{
    const SelfTest::Reporter report = SelfTest::reporter();
    placement(report);
    doctor(report);
    veil(report, SelfTest::fixedInstant());
    keys(report);
    widgets(report, SelfTest::fixedInstant());
}

} // namespace PlatformSelfTest
