#include "settingswindow/ModeSelfTest.h"

#include "cards/Essentials.h"
#include "cards/ShortRules.h"
#include "deck/DeckEarsMath.h"
#include "deck/DeckModel.h"
#include "deck/views/SettingsEarWord.h"
#include "deck/views/SimpleDeck.h"
#include "notch/TalkPress.h"
#include "settings/ModeRules.h"
#include "settingswindow/EssentialsRules.h"

#include <QSet>

#include <set>

namespace ModeSelfTest {

namespace {

using ModeRules::Extra;

// The cards Simple's choice gives for a call, a muted microphone and a
// running timer, read from the deck's own model on a fixed world.
DeckCard simpleCardFor(bool call, bool muted, bool timer)
{
    const QDateTime now = SelfTest::fixedInstant();
    QList<DeskTimer> timers;
    if (timer)
        timers << DeskTimer{.id = QStringLiteral("t"),
                            .label = QStringLiteral("Tea"),
                            .start = now.addSecs(-60),
                            .end = now.addSecs(240),
                            .pausedLeft = std::nullopt};
    DeckModel model(DeckSources{
        .veiled = [] { return false; },
        .chip = [](const QDateTime&) { return std::optional<DeskEvent>(); },
        .call = [call] { return call; },
        .callSince = [] { return std::optional<QDateTime>(); },
        .timers = [timers] { return timers; },
        .pulse = [](bool, const QDateTime&) { return PulseBlock(); },
        .tovoOn = [] { return true; },
        .muted = [muted] { return muted; },
        .mode = [] { return OmbryMode::simple; },
        .now = [now] { return now; },
        .zone = [] { return QTimeZone::utc(); },
    });
    model.simpleCard();
    return model.card();
}

QStringList raws(const std::vector<Extra>& extras)
{
    QStringList out;
    for (const Extra e : extras)
        out << ModeRules::toRaw(e);
    return out;
}

std::vector<Extra> inOrder(const std::set<Extra>& extras)
{
    return {extras.begin(), extras.end()};
}

void storedForm(const SelfTest::Reporter& check)
{
    using OmbryModes::read;
    const bool passed =
        read(QVariant()) == OmbryMode::full && read(QStringLiteral("full")) == OmbryMode::full &&
        read(QStringLiteral("simple")) == OmbryMode::simple &&
        read(QStringLiteral("Simple")) == OmbryMode::full &&
        read(QVariant(true)) == OmbryMode::full && read(QVariant(1)) == OmbryMode::full;
    check(QStringLiteral("mode: absent is Full (nobody sees a change); only \"simple\" is Simple"),
          passed, QStringLiteral("this computer: ") + OmbryModes::toRaw(OmbryModes::current()));
}

void earWords(const SelfTest::Reporter& check)
{
    const std::vector<std::vector<DeckWord>> layouts{
        {DeckWord::music, DeckWord::today},
        DeckEarsMath::left(true, 150, std::nullopt),
        DeckEarsMath::left(false, 200, DeckWord::call),
        DeckEarsMath::right(),
    };
    QStringList simple;
    bool fullKeeps = true;
    for (const std::vector<DeckWord>& words : layouts) {
        for (const DeckWord w : DeckEarsMath::kept(OmbryMode::simple, words))
            simple << toRaw(w);
        fullKeeps = fullKeeps && DeckEarsMath::kept(OmbryMode::full, words) == words;
    }
    check(QStringLiteral("mode: Simple has no word beside the camera — none leads to a card or a "
                         "page it puts away; Full keeps its words"),
          simple.isEmpty() && fullKeeps,
          QStringLiteral("Simple: [") + simple.join(QStringLiteral(", ")) + u']');
}

void simpleCards(const SelfTest::Reporter& check)
{
    std::set<DeckCard> cards;
    for (const bool call : {false, true})
        for (const bool muted : {false, true})
            for (const bool timer : {false, true})
                cards.insert(simpleCardFor(call, muted, timer));
    const std::set<DeckCard> want{DeckCard::music, DeckCard::call, DeckCard::timer};
    check(QStringLiteral("mode: Simple shows the music, the call and the timer — never Today, "
                         "TOVO or All; Full shows every card"),
          cards == want, QString());

    const bool order = simpleCardFor(true, false, true) == DeckCard::call &&
                       simpleCardFor(false, true, true) == DeckCard::call &&
                       simpleCardFor(false, false, true) == DeckCard::timer &&
                       simpleCardFor(false, false, false) == DeckCard::music &&
                       SimpleDeck::view(DeckCard::music, false) == SimpleDeck::View::quiet;
    check(QStringLiteral("mode: Simple opens on one card — the call, else a running timer, else "
                         "the music, else a quiet line"),
          order, QString());

    bool lands = true;
    for (const DeckCard card : allDeckCards)
        for (const bool musicOn : {false, true}) {
            const SimpleDeck::View v = SimpleDeck::view(card, musicOn);
            const SimpleDeck::View music =
                musicOn ? SimpleDeck::View::music : SimpleDeck::View::quiet;
            const SimpleDeck::View want = card == DeckCard::call    ? SimpleDeck::View::call
                                          : card == DeckCard::timer ? SimpleDeck::View::timer
                                                                    : music;
            lands = lands && v == want;
        }
    check(QStringLiteral("mode: each of Simple's cards lands on a card Simple shows (the quiet "
                         "line in the music's place)"),
          lands, QString());
}

void extras(const SelfTest::Reporter& check)
{
    std::set<Extra> eleven;
    for (int i = int(Extra::tovo); i <= int(Extra::holdWatch); ++i)
        eleven.insert(Extra(i));
    const std::set<Extra>& fullOnly = ModeRules::fullOnly();
    const std::set<Extra>& onDemand = ModeRules::onDemand();
    bool passed = fullOnly == eleven;
    for (const Extra e : onDemand)
        passed = passed && fullOnly.count(e);
    for (const Extra e : {Extra::joinPill, Extra::meetingDrain, Extra::timers, Extra::powerCut,
                          Extra::devices, Extra::veil})
        passed = passed && !fullOnly.count(e);
    check(QStringLiteral("mode: every extra whose only surface Simple puts away stops there and "
                         "runs in Full with its own switch on (never with it off); the live ones "
                         "run in both"),
          passed,
          QStringLiteral("stop in Simple: ") + raws(inOrder(fullOnly)).join(QStringLiteral(", ")));

    const bool refused = !ModeRules::allows(Extra::nearby, OmbryMode::simple) &&
                         !ModeRules::allows(Extra::clipboard, OmbryMode::simple) &&
                         !fullOnly.count(Extra::meetingDrain);
    check(QStringLiteral("mode: in Simple a Full-only extra's switch turns off but never on — a "
                         "first-use dialog (the network, the clipboard) only follows his tap in "
                         "Full"),
          refused, QString());
}

void plans(const SelfTest::Reporter& check)
{
    using ModeRules::plan;
    const ModeRules::Plan toSimple = plan(OmbryMode::full, OmbryMode::simple);
    const ModeRules::Plan toFull = plan(OmbryMode::simple, OmbryMode::full);
    QSet<QString> own;
    for (const Extra e : ModeRules::allExtras())
        for (const QString& key : ModeRules::ownKeys(e))
            own.insert(key);
    for (const char* key : {"music.on", "calls.on", "shelf.catchDrags", "veil.auto"})
        own.insert(QString::fromLatin1(key));
    const QStringList modeKey{QStringLiteral("ombry.mode")};
    bool passed = toSimple.writes == modeKey && toFull.writes == modeKey &&
                  !own.contains(QStringLiteral("ombry.mode"));
    for (const QString& key : toSimple.writes + toFull.writes)
        passed = passed && !own.contains(key);
    passed = passed && plan(OmbryMode::simple, OmbryMode::simple) == ModeRules::Plan() &&
             plan(OmbryMode::full, OmbryMode::full) == ModeRules::Plan();
    check(QStringLiteral("mode: a change writes ombry.mode and nothing else — never a feature's "
                         "own switch"),
          passed, QString::number(own.size()) + QStringLiteral(" own switches untouched"));

    const std::vector<Extra> all = inOrder(ModeRules::fullOnly());
    std::vector<Extra> restarted;
    for (const Extra e : all)
        if (!ModeRules::onDemand().count(e))
            restarted.push_back(e);
    const bool stopsAndStarts = toSimple.stop == all && toSimple.start.empty() &&
                                toFull.stop.empty() && toFull.start == restarted;
    check(QStringLiteral("mode: Simple stops every Full-only extra; Full starts them again, each "
                         "reading its own switch — not Done? or On hold, which his tap starts"),
          stopsAndStarts, QString());
}

void doors(const SelfTest::Reporter& check)
{
    using ShortRules::buttonWidth;
    constexpr double rowRoom = 380; // pt, the short card's row
    const double word = SettingsEarWord::width();
    const double button = buttonWidth(QStringLiteral("Settings"), false, true);
    const double gap = ShortRules::buttonGap;
    const double callRow = button + gap + buttonWidth(QStringLiteral("Unmute"), false, false) +
                           gap + buttonWidth(QStringLiteral("End"), true, false);
    const double timerRow = button + gap + buttonWidth(QStringLiteral("Resume"), false, false) +
                            gap + buttonWidth(QStringLiteral("Stop"), false, false);
    const bool fits = word >= SettingsEarWord::minSide &&
                      word <= SettingsEarWord::roomBesideCamera && button >= 28 &&
                      callRow <= rowRoom && timerRow <= rowRoom;
    check(QStringLiteral("mode: in Simple Settings is one click from the open notch — the right "
                         "ear's word (it fits beside the camera) and the short card's first button "
                         "(its rows fit)"),
          fits,
          QString::asprintf("word %.0f of %.0f; call row %.0f, timer row %.0f of %.0f", word,
                            SettingsEarWord::roomBesideCamera, callRow, timerRow, rowRoom));

    const QString path = ModeRules::settingsPath(OmbryMode::simple);
    check(QStringLiteral("mode: Full keeps its doors as they were (All → Settings, Cards on the "
                         "short card); Essentials names the right one"),
          !path.contains(QStringLiteral("All")) && path.contains(QStringLiteral("Settings")),
          QString());
}

void gates(const SelfTest::Reporter& check)
{
    using ModeRules::catchesFiles;
    using ModeRules::pages;
    const bool shelf = !catchesFiles(OmbryMode::simple, true) &&
                       !catchesFiles(OmbryMode::simple, false) && !pages(OmbryMode::simple) &&
                       catchesFiles(OmbryMode::full, true) &&
                       !catchesFiles(OmbryMode::full, false) && pages(OmbryMode::full);
    check(QStringLiteral("mode: Simple refuses the shelf's catch (no droplet, inhale or open), the "
                         "drop and the pager; Full catches as Essentials says"),
          shelf, QString());

    const bool tovo = !TalkPress::talks({.tovoOn = true, .full = false}) &&
                      TalkPress::talks({.tovoOn = true, .full = true}) &&
                      !TalkPress::talks({.tovoOn = false, .full = true});
    check(QStringLiteral("mode: TOVO is put away in Simple even where tovo.on is set — no long "
                         "press; Full as tovo.on says"),
          tovo, QString());
}

void texts(const SelfTest::Reporter& check)
{
    QStringList dimmedSimple;
    QStringList dimmedFull;
    for (const Essentials::Hero& hero : Essentials::heroes()) {
        if (!EssentialsRules::switchUsable(hero.id, OmbryMode::simple))
            dimmedSimple << hero.id;
        if (!EssentialsRules::switchUsable(hero.id, OmbryMode::full))
            dimmedFull << hero.id;
    }
    const bool passed =
        ModeRules::line(OmbryMode::simple) ==
            QStringLiteral(
                "What's playing and what's live — calls, timers, the volume. Nothing else.") &&
        ModeRules::line(OmbryMode::full) ==
            QStringLiteral("Everything: Today, Shelf, and every tool under All.") &&
        EssentialsRules::segmentLabels() ==
            QStringList{QStringLiteral("Simple"), QStringLiteral("Full")} &&
        dimmedSimple == QStringList{QStringLiteral("shelf")} && dimmedFull.isEmpty();
    check(QStringLiteral("mode: the segment says what each mode is in one line; Simple dims the "
                         "Shelf's switch, and only it"),
          passed, QString());
}

} // namespace

void run(const SelfTest::Reporter& check)
{
    storedForm(check);
    earWords(check);
    simpleCards(check);
    extras(check);
    plans(check);
    doors(check);
    gates(check);
    texts(check);
}

} // namespace ModeSelfTest
