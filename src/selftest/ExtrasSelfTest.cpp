#include "selftest/ExtrasSelfTest.h"

#include "Desk/calendar/CalendarSelfTest.h"
#include "Desk/clip/MoneyWords.h"
#include "Desk/lane/LaneChecks.h"
#include "Tovo/health/HealthChecks.h"
#include "Tovo/sales/SalesChecks.h"
#include "base/Format.h"
#include "history/ClipRules.h"
#include "media/NowPlaying.h"
#include "media/VolumeKeyRules.h"
#include "media/VolumeRoute.h"
#include "platform/dbus/SystemMotion.h"
#include "privacy/RiriradRules.h"
#include "shelf/ShelfKinds.h"
#include "shelf/ShelfNames.h"
#include "shelf/ShelfOut.h"
#include "shelf/ShelfRules.h"
#include "shelf/ShelfSendWindow.h"
#include "shell/NotchController.h"
#include "ui/MT.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace ExtrasSelfTest {

namespace {

// What every section shares: one clock, the time-stamp form and one calendar.
struct Shared
{
    QDateTime now = QDateTime::fromSecsSinceEpoch(1791450000, QTimeZone::utc());
    QTimeZone calendar = CalendarSelfTest::fixtureCalendar();
    // internet date and time in UTC, no fractional seconds
    QString iso(const QDateTime& at) const { return at.toUTC().toString(Qt::ISODate); }
    // 8 October 2026 in the calendar, or the clock's day when it cannot form it
    QDate sitesDate() const
    {
        const QDateTime midnight(QDate(2026, 10, 8), QTime(0, 0), calendar);
        return (midnight.isValid() ? midnight : now).toTimeZone(calendar).date();
    }
};

using SelfTest::listOf;
using SelfTest::quoted;
using SelfTest::realList;
using SelfTest::textList;

void musicClick(const SelfTest::Reporter& report)
{
    using Source = NowPlaying::Source;
    QStringList ids;
    for (const std::optional<Source> s :
         {std::optional(Source::spotify), std::optional(Source::music), std::optional(Source::demo),
          std::optional<Source>()})
        ids << NowPlaying::playerBundle(s);
    const QStringList want{QStringLiteral("com.spotify.client"), QStringLiteral("com.apple.Music"),
                           QStringLiteral("com.apple.Music"), QStringLiteral("com.apple.Music")};
    report(QStringLiteral("music click: Spotify playing opens Spotify, anything else (or nothing) "
                          "opens Apple Music"),
           ids == want, textList(ids));
}

void volumeKeys(const SelfTest::Reporter& report)
{
    using VolumeKeyRules::decode;
    using VolumeKeyRules::Press;
    const std::optional<Press> up = decode(8, 0x0A00);
    const std::optional<Press> mute = decode(8, 0x70B01);
    report(QStringLiteral("volume keys: up and mute decode; brightness and other subtypes pass "
                          "through"),
           up == Press{.key = VolumeKey::up, .down = true} &&
               mute == Press{.key = VolumeKey::mute, .down = false} && !decode(8, 0x20A00) &&
               !decode(7, 0x0A00),
           QString());

    const auto step = [](double v, bool up, bool fine = false) {
        return NotchController::keyLevel(v, {.up = up, .fine = fine});
    };
    const std::vector<double> steps{step(0.5, true), step(0.53, true), step(0.53, false),
                                    step(1.0, true), step(0.0, false), step(0.5, true, true)};
    report(QStringLiteral("volume keys: the system's 16 steps (64 with ⌥⇧), between two steps to "
                          "the next, walls at 0 and 1"),
           steps == std::vector<double>{0.5625, 0.5625, 0.5, 1.0, 0.0, 0.515625}, realList(steps));

    // asked 0.3125 at 10 s, the system reads 0.31 back
    const auto start = &NotchController::keyStart;
    const double first = step(start(std::pair(0.3125, 10.0), 0.31, 10.5), true);
    const double apart = step(start(std::pair(first, 10.5), 0.31, 13.0), true);
    const double back = step(start(std::pair(0.375, 13.0), 0.31, 13.4), false);
    const std::vector<double> row{first, apart, back};
    report(QStringLiteral("volume keys: a press in a row steps from the last asked level, not a "
                          "rounded read-back (stuck at 31 %)"),
           row == std::vector<double>{0.375, 0.3125, 0.3125}, realList(row));
}

void volumeEars(const SelfTest::Reporter& report)
{
    using R = VolumeRoute;
    const std::vector<R> routes{
        R::make(QStringLiteral("MacBook Pro Speakers"), R::code("bltn"), R::code("ispk")),
        R::make(QStringLiteral("MacBook Pro Speakers"), R::code("bltn"), R::code("hdpn")),
        R::make(QStringLiteral("Lena's AirPods Pro"), R::code("blue"), 0),
        R::make(QStringLiteral("EarPods"), R::code("usb "), 0),
        R::make(QStringLiteral("LG UltraFine"), R::code("dprt"), 0),
        R::make(QStringLiteral(" "), 0, 0)};
    QStringList names;
    std::vector<bool> phones;
    for (const R& r : routes) {
        names << r.name;
        phones.push_back(r.headphones);
    }
    const QStringList wantNames{QStringLiteral("Speakers"),           QStringLiteral("Headphones"),
                                QStringLiteral("Lena's AirPods Pro"), QStringLiteral("EarPods"),
                                QStringLiteral("LG UltraFine"),       QStringLiteral("Output")};
    report(QStringLiteral("volume: the left ear names the output — Speakers, Headphones, AirPods, "
                          "EarPods, a display, never blank"),
           names == wantNames && phones == std::vector<bool>{false, true, true, true, false, false},
           textList(names));

    QStringList percents;
    for (const double level : {0.5625, 0.0, 1.0, 1.2})
        percents << VolumeRoute::percent(level);
    report(QStringLiteral("volume: the right ear is a whole number, 0…100"),
           percents == QStringList{QStringLiteral("56"), QStringLiteral("0"), QStringLiteral("100"),
                                   QStringLiteral("100")},
           textList(percents));
}

// A desktop whose reduce-motion switch the check sets.
class FixedMotion final : public SystemMotion
{
public:
    Reading fixed;
    Reading reading() override { return fixed; }
    void startObserving() override {}
};

void motion(const SelfTest::Reporter& report)
{
    const MT::Temperament was = MT::temperament();
    const bool wasReduced = MT::reduceMotion();
    FixedMotion desktop;
    MT::setSystemSource(&desktop);
    bool holds = true;
    for (const MT::Temperament t : MT::allTemperaments)
        for (const bool system : {false, true}) {
            desktop.fixed.reduceMotion = system;
            MT::setTemperament(t);
            const bool want = t != MT::Temperament::lively || system || MT::forceReduce();
            holds = holds && MT::reduceMotion() == want;
        }
    MT::setTemperament(was);
    MT::setSystemSource(nullptr);
    MT::resetForSelfTest(was, wasReduced);
    report(QStringLiteral("motion: Calm and Still calm the springs even without Reduce Motion; "
                          "Lively follows macOS"),
           holds, QString());
}

QString describe(const MoneyChip& c)
{
    return QStringLiteral("MoneyChip(label: %1, input: %2, output: %3)")
        .arg(quoted(c.label), quoted(c.input), quoted(c.output));
}

QStringList outputs(const std::vector<MoneyChip>& chips)
{
    QStringList out;
    for (const MoneyChip& c : chips)
        out << c.output;
    return out;
}

void clipboard(const Shared& f, const SelfTest::Reporter& report)
{
    const QStringList plain{QStringLiteral("public.utf8-plain-text")};
    const QStringList concealed{plain.front(), QStringLiteral("org.nspasteboard.ConcealedType")};
    const QString editor = QStringLiteral("com.apple.TextEdit");
    const QString manager = QStringLiteral("com.1password.1password");
    const QString password = QStringLiteral("walrus5");
    const std::vector<bool> kept{
        ClipRules::keep(plain, editor, QStringLiteral("K07-C2 is free")),
        ClipRules::keep(concealed, std::nullopt, password),
        ClipRules::keep(plain, manager, password),
        ClipRules::keep(plain, std::nullopt, QString(1'000'001, u'x')),
        ClipRules::keep(plain, std::nullopt, QStringLiteral(" \n\t ")),
    };
    QStringList results;
    for (const bool k : kept)
        results << (k ? QStringLiteral("true") : QStringLiteral("false"));
    report(QStringLiteral("clip: text is kept; concealed, password managers, over 1 MB and blanks "
                          "are not"),
           kept == std::vector<bool>{true, false, false, false, false}, listOf(results));

    const auto item = [&f](const QString& text) {
        return ClipItem{.id = QUuid::createUuid(), .text = text, .at = f.now, .app = QString()};
    };
    std::vector<ClipItem> history;
    for (int i = 0; i < 60; ++i)
        history = ClipRules::adding(item(QStringLiteral("t%1").arg(i)), history);
    history = ClipRules::adding(item(QStringLiteral("t30")), history);
    const QString first = history.empty() ? QString() : history.front().text;
    const auto repeats = std::count_if(history.begin(), history.end(), [](const ClipItem& i) {
        return i.text == QLatin1String("t30");
    });
    report(QStringLiteral("clip: 50 at most, newest first, a repeat moves up instead of doubling"),
           history.size() == 50 && first == QLatin1String("t30") && repeats == 1,
           QString::number(history.size()) + u' ' + first);

    const MoneyWords& words = MoneyWords::shared();
    report(QStringLiteral("clip: lettres.js is in the bundle and runs in JavaScriptCore"),
           words.available(), QStringLiteral("the words are built into the program"));
    if (!words.available())
        return;

    const QStringList paid = outputs(words.chips(QStringLiteral("Paid $385,000 today")));
    report(QStringLiteral("clip: an amount in words, FR · EN · AR, in its own currency"),
           paid == QStringList{QStringLiteral("trois cent quatre-vingt-cinq mille dollars "
                                              "américains"),
                               QStringLiteral("three hundred eighty-five thousand US dollars"),
                               QStringLiteral("ثلاثمئة وخمسة وثمانون ألف دولار أميركي")},
           textList(paid));

    const QStringList cash = outputs(words.chips(QStringLiteral("1,200,000 LBP cash")));
    report(QStringLiteral("clip: LBP stays LBP — no conversion (rule 1)"),
           !cash.isEmpty() &&
               cash.front() == QStringLiteral("un million deux cent mille livres libanaises") &&
               cash.contains(QStringLiteral("one million two hundred thousand Lebanese pounds")),
           textList(cash));

    const std::vector<MoneyChip> area = words.chips(QStringLiteral("145 m² on floor 7"));
    QStringList described;
    for (const MoneyChip& c : area)
        described << describe(c);
    report(QStringLiteral("clip: an area converts m² → sq ft, and says what it read"),
           outputs(area) == QStringList{QStringLiteral("1,560.77 sq ft")} &&
               area.front().input == QStringLiteral("145 m²"),
           listOf(described));

    report(QStringLiteral("clip: no amount, no chip"),
           words.chips(QStringLiteral("Call the notary")).empty(), QString());
}

QString describe(const PowerPill& p)
{
    return QStringLiteral("PowerPill(title: %1, line: %2, symbol: %3)")
        .arg(quoted(p.title), quoted(p.line), quoted(p.symbol));
}

void powerCut(const Shared& f, const SelfTest::Reporter& report)
{
    const bool cut = RiriradRules::isCut(f.now, f.now.addSecs(12));
    const bool unplugged = !RiriradRules::isCut(f.now, std::nullopt);
    const bool late = !RiriradRules::isCut(f.now, f.now.addSecs(120));
    report(
        QStringLiteral(
            "ririrad: charger gone + network down within 45 s = a cut; charger alone = unplugged"),
        cut && unplugged && late, QString());

    const PowerPill generator = RiriradRules::back(40);
    const PowerPill back = RiriradRules::back(4320);
    report(QStringLiteral(
               "ririrad: back within 90 s is the generator; later, how long the cut lasted"),
           generator.title == QStringLiteral("Generator took over") &&
               generator.line == QStringLiteral("40 s without power") &&
               back.title == QStringLiteral("Power is back") &&
               back.line == QStringLiteral("1 h 12 min without power"),
           describe(generator) + QLatin1Char(' ') + describe(back));

    QDateTime at(QDate(2026, 10, 8), QTime(14, 2), f.calendar);
    if (!at.isValid())
        at = f.now;
    const PowerPill onset = RiriradRules::onset(at, f.calendar);
    report(QStringLiteral("ririrad: the onset pill"),
           onset.line == QStringLiteral("since 14:02 · on battery"), onset.line);
}

void shelfOut(const SelfTest::Reporter& report)
{
    // a failure to make or remove the folder is ignored: the check fails on its own
    const QString folder = QDir::temp().filePath(
        QStringLiteral("tamrish-selftest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(folder);
    QFile(QDir(folder).filePath(QStringLiteral("plan.zip"))).open(QIODevice::WriteOnly);
    const QString taken = QFileInfo(ShelfOut::free(QStringLiteral("plan.zip"), folder)).fileName();
    const QString fresh = QFileInfo(ShelfOut::free(QStringLiteral("new.zip"), folder)).fileName();
    QDir(folder).removeRecursively();
    report(QStringLiteral("shelf: a verb never overwrites — “plan 2.zip” after “plan.zip”"),
           taken == QStringLiteral("plan 2.zip") && fresh == QStringLiteral("new.zip"), QString());
}

void shelfRules(const SelfTest::Reporter& report)
{
    report(QStringLiteral("shelf: PDFs and images are told apart by type"),
           ShelfKinds::isPDF(QStringLiteral("/x/contrat.PDF")) &&
               ShelfKinds::isImage(QStringLiteral("/x/slip.heic")) &&
               !ShelfKinds::isImage(QStringLiteral("/x/plan.zip")),
           QString());

    // the rank as the mission follow writes it after "Queued · "
    const QString queued = ShelfSendWindow::waitingText(1);
    const qsizetype head = queued.indexOf(QLatin1Char('1'));
    QStringList ranks;
    for (const qint64 n : {1, 2, 3, 4, 11})
        ranks << ShelfSendWindow::waitingText(n).mid(head);
    report(QStringLiteral("shelf: the queue rank reads 1st, 2nd, 3rd, 4th, 11th"),
           ranks == QStringList{QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                                QStringLiteral("4th"), QStringLiteral("11th")},
           QString());

    const auto file = [](const char* name) {
        return QUrl::fromLocalFile(QStringLiteral("/tmp/") + QLatin1String(name));
    };
    const std::vector<QUrl> items{file("a.pdf"), file("b.pdf"), file("c.pdf"), file("d.pdf")};
    const ShelfRules::Selection plain = ShelfRules::select(items, {}, {.tapped = items[1]});
    const ShelfRules::Selection range =
        ShelfRules::select(items, plain, {.tapped = items[3], .shift = true});
    const ShelfRules::Selection toggled =
        ShelfRules::select(items, range, {.tapped = items[2], .command = true});
    report(QStringLiteral("shelf: click, ⇧-click a range, ⌘-click toggles one"),
           range.selected == QSet<QUrl>{items[1], items[2], items[3]} &&
               toggled.selected == QSet<QUrl>{items[1], items[3]},
           QString::number(range.selected.size()) + QStringLiteral(" then ") +
               QString::number(toggled.selected.size()));

    const QStringList names{QStringLiteral("Contrat KVT.pdf"), QStringLiteral("a/b.pdf"),
                            QStringLiteral(".hidden"), QStringLiteral("  ")};
    QStringList valid;
    for (const QString& name : names)
        if (ShelfNames::valid(name))
            valid << name;
    report(QStringLiteral("shelf: a file name is one name — no slash, no colon, no dot file"),
           valid == QStringList{names.front()}, QString());
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    const Shared shared;
    musicClick(report);
    volumeKeys(report);
    volumeEars(report);
    SalesChecks::leads(
        shared.now, [&shared](const QDateTime& at) { return shared.iso(at); }, report);
    SalesChecks::stock(report);
    // the sections between come with their features
    clipboard(shared, report);
    powerCut(shared, report);
    HealthChecks::verdicts(report);
    shelfOut(report);
    shelfRules(report);
    HealthChecks::deploy(report);
    SalesChecks::sites(shared.sitesDate(), report);
    LaneChecks::run(shared.now, report);
    motion(report);
}

} // namespace ExtrasSelfTest
