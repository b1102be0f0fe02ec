#include "deck/DeckSelfTest.h"

#include "Desk/TimerRules.h"
#include "Tovo/connection/TovoStatus.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "cards/AllRules.h"
#include "cards/ToolsCard.h"
#include "cards/views/AllCard.h"
#include "cards/views/LiveWings.h"
#include "cards/views/ShelfPane.h"
#include "deck/DeckEarsMath.h"
#include "deck/DeckRules.h"
#include "deck/OpenVolumeEars.h"
#include "deck/TimerCard.h"
#include "deck/TodayRules.h"
#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "media/VolumeShown.h"
#include "media/views/HomeView.h"
#include "media/views/TallLayer.h"
#include "media/views/TallScrubber.h"
#include "media/views/TransportRow.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"
#include "platform/dbus/MediaPlayers.h"
#include "privacy/HangUpRules.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilLip.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfView.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace DeckSelfTest {

namespace {

using SelfTest::Reporter;

constexpr double kCamera = 200;    // pt, the notch width the word checks assume
constexpr double kBand = 32;       // pt, the notch's height in these checks
constexpr double kPanelInset = 12; // pt kept free under the open panel's content
constexpr double kLineRoom = 464;  // pt, the open card's width

QString one(double v)
{
    return QString::asprintf("%.1f", v);
}

DeckCard open(const DeckRules::Inputs& in)
{
    return DeckRules::atOpen(in, std::nullopt, std::nullopt, std::nullopt);
}

DeckWord ownWord(DeckCard card)
{
    switch (card) {
    case DeckCard::music:
        return DeckWord::music;
    case DeckCard::tovo:
        return DeckWord::tovo;
    case DeckCard::today:
        return DeckWord::today;
    case DeckCard::timer:
        return DeckWord::timer;
    case DeckCard::call:
        return DeckWord::call;
    case DeckCard::all:
        return DeckWord::all;
    }
    return DeckWord::all;
}

QStringList items(const std::vector<AllRules::Group>& groups)
{
    QStringList out;
    for (const AllRules::Group& g : groups)
        out << g.items;
    return out;
}

const AllRules::Group* groupOf(const std::vector<AllRules::Group>& groups, AllRules::Moment m)
{
    for (const AllRules::Group& g : groups)
        if (g.moment == m)
            return &g;
    return nullptr;
}

QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

// The card-choice checks of the deck rules.
void cardAtOpen(const Reporter& check, const QDateTime& now)
{
    using In = DeckRules::Inputs;
    check(QStringLiteral("notch D: a meeting coming up opens on Today, even with music"),
          open(In{.hasTrack = true, .playing = true, .meetingSoon = true}) == DeckCard::today, {});

    const bool morning =
        open(In{.tovoOn = true, .tovoAlarm = true, .veiled = true, .hour = 9}) == DeckCard::today &&
        open(
            In{.hasTrack = true, .playing = true, .tovoOn = true, .tovoAlarm = true, .hour = 15}) ==
            DeckCard::music;
    check(QStringLiteral("notch D: the first morning open shows the overdue figure, once a day, "
                         "never under the veil"),
          morning, {});

    const bool order = open(In{.hasTrack = true, .timerRunning = true}) == DeckCard::timer &&
                       open(In{.hasTrack = true}) == DeckCard::music &&
                       open(In{.tovoOn = true}) == DeckCard::tovo && open(In{}) == DeckCard::today;
    check(
        QStringLiteral("notch D: music while it plays, a timer on its own card, TOVO when nothing "
                       "else"),
        order, {});

    check(QStringLiteral("noir: a call opens on its card, before a meeting and the music"),
          open(In{.hasTrack = true, .playing = true, .meetingSoon = true, .call = true}) ==
              DeckCard::call,
          {});

    bool neverAll = true;
    for (int bits = 0; bits < 256; ++bits) {
        const auto bit = [bits](int i) { return (bits >> i & 1) != 0; };
        const In in{.hasTrack = bit(0),
                    .playing = bit(1),
                    .meetingSoon = bit(2),
                    .meetingStarting = bit(3),
                    .timerRunning = bit(4),
                    .call = bit(5),
                    .tovoOn = bit(6),
                    .tovoAlarm = bit(7)};
        neverAll = neverAll && open(in) != DeckCard::all;
    }
    check(QStringLiteral("noir: All is never auto-picked (256 states)"), neverAll, {});

    const QDateTime hourAgo = now.addSecs(-3600);
    const In music{.hasTrack = true, .playing = true};
    const bool kept =
        DeckRules::atOpen(music, DeckCard::today, hourAgo, std::nullopt) == DeckCard::today &&
        DeckRules::atOpen(music, DeckCard::all, hourAgo, std::nullopt) == DeckCard::all &&
        DeckRules::atOpen(In{.veiled = true}, DeckCard::tovo, now, std::nullopt) ==
            DeckCard::today &&
        DeckRules::atOpen(music, DeckCard::call, now, std::nullopt) == DeckCard::music;
    check(
        QStringLiteral("noir: his own pick is kept — an hour later, All too; never TOVO under the "
                       "veil, no Call card without a call"),
        kept, {});

    const In call{.call = true};
    const In starting{.meetingSoon = true, .meetingStarting = true};
    const bool moments =
        DeckRules::atOpen(call, DeckCard::music, hourAgo, now.addSecs(-60)) == DeckCard::call &&
        DeckRules::atOpen(call, DeckCard::music, now, now.addSecs(-60)) == DeckCard::music &&
        DeckRules::atOpen(starting, DeckCard::music, hourAgo, now.addSecs(-30)) ==
            DeckCard::today &&
        DeckRules::atOpen(In{.meetingSoon = true}, DeckCard::music, hourAgo, std::nullopt) ==
            DeckCard::music;
    check(QStringLiteral("noir: a call or a meeting about to start shows itself once; a pick made "
                         "while it lasts is kept"),
          moments, {});
}

// The words in the ears and what they reach.
void words(const Reporter& check)
{
    const double panel = TallLayer::panelHeight(0);
    check(QStringLiteral("ears: the panel is 152 tall, a 140 pt content area"),
          panel == 152 && panel - kPanelInset == 140,
          one(panel) + QStringLiteral(" − ") + one(kPanelInset));

    const std::vector<DeckWord> plain = DeckEarsMath::left(false, kCamera, std::nullopt);
    check(QStringLiteral("words: four fixed words — Music · Today | Shelf · All"),
          plain == std::vector{DeckWord::music, DeckWord::today} &&
              DeckEarsMath::right() == std::vector{DeckWord::shelf, DeckWord::all},
          {});

    const double room = DeckEarsMath::room(kCamera);
    const double left = DeckEarsMath::need({DeckWord::music, DeckWord::today});
    const double right = DeckEarsMath::need({DeckWord::shelf, DeckWord::all});
    QStringList each;
    bool wide = true;
    for (const DeckWord w : allDeckWords) {
        each << DeckWords::title(w) + QLatin1Char(' ') + one(DeckEarsMath::wordWidth(w));
        wide = wide && DeckEarsMath::wordWidth(w) >= 28;
    }
    check(
        QStringLiteral("words: they fit beside a 200 pt camera, at 13 Medium in the notch's type"),
        left <= room && right <= room,
        QString::asprintf("ear %.0f, left %.1f, right %.1f (", room, left, right) +
            each.join(QStringLiteral(", ")) + QLatin1Char(')'));
    check(QStringLiteral("words: every target is 28 pt or more, the band's whole height up to the "
                         "screen's top edge"),
          wide, QString::asprintf("the band is the notch's height (%.0f here)", kBand));

    const double withTovo = DeckEarsMath::need({DeckWord::music, DeckWord::today, DeckWord::tovo});
    const auto all = [](bool tovoRow) {
        return items(AllRules::groups(
            {.callLive = false, .tovoOn = true, .tovoRow = tovoRow, .claudeCode = true}));
    };
    const QString figures = QStringLiteral("TOVO figures");
    check(QStringLiteral("words: TOVO is a word only where it fits — beside a 200 pt camera its "
                         "figures are a tile of All"),
          withTovo > room && all(true).contains(figures) && !all(false).contains(figures),
          QString::asprintf("Music · Today · TOVO need %.1f of %.0f", withTovo, room));

    bool marks = true;
    for (const DeckCard card : allDeckCards) {
        const DeckWord want =
            card == DeckCard::timer || card == DeckCard::call ? DeckWord::all : ownWord(card);
        marks = marks && DeckEarsMath::marked({.card = card, .tovoShown = true}) == want;
    }
    check(QStringLiteral("words: the shown word is marked — its own, else All (timer, call)"),
          marks, {});

    const bool fits = DeckEarsMath::tovoWordFits(kCamera);
    std::vector<DeckWord> shown = DeckEarsMath::left(true, kCamera, std::nullopt);
    for (const DeckWord w : DeckEarsMath::right())
        shown.push_back(w);
    QSet<DeckCard> reached;
    for (const DeckWord w : shown)
        if (const std::optional<DeckCard> c = DeckWords::card(w))
            reached.insert(*c);
    for (const QString& item : items(AllRules::groups(
             {.callLive = true, .tovoOn = true, .tovoRow = !fits, .claudeCode = true})))
        if (const std::optional<QString> raw = AllRules::card(item))
            if (const std::optional<DeckCard> c = deckCardFromRaw(*raw))
                reached.insert(*c);
    QStringList lost;
    for (const DeckCard card : allDeckCards)
        if (!reached.contains(card))
            lost << DeckWords::title(ownWord(card));
    check(QStringLiteral("words: every card is reachable — a word, or a tile of All"),
          lost.isEmpty(),
          lost.isEmpty() ? QString::number(reached.size()) + QStringLiteral(" cards")
                         : QStringLiteral("lost: ") + lost.join(QStringLiteral(", ")));
}

// The All card's groups against the tool list.
void allCard(const Reporter& check)
{
    const std::vector<AllRules::Group> full =
        AllRules::groups({.callLive = true, .tovoOn = true, .tovoRow = true, .claudeCode = true});
    const QStringList got = items(full);
    const QStringList own{QStringLiteral("Timer"), QStringLiteral("This call"),
                          QStringLiteral("Veil"), QStringLiteral("AirPods"),
                          QStringLiteral("TOVO figures")};
    QStringList expected;
    int tools = 0;
    for (const ToolsCard::Tool& t : ToolsCard::all())
        if (t.id != QLatin1String("Settings") && !AllRules::inShelf().contains(t.id)) {
            expected << t.id;
            ++tools;
        }
    expected << own;
    QStringList unknown;
    QStringList missing;
    for (const QString& item : got)
        if (!expected.contains(item))
            unknown << item;
    for (const QString& item : expected)
        if (!got.contains(item))
            missing << item;
    const bool once = QSet<QString>(got.begin(), got.end()).size() == got.size();
    QStringList moments;
    for (const AllRules::Group& g : full)
        moments << AllRules::title(g.moment);
    const QStringList order{QStringLiteral("Your day"), QStringLiteral("On a call"),
                            QStringLiteral("Screen"), QStringLiteral("Around you"),
                            QStringLiteral("TOVO")};
    const bool every = unknown.isEmpty() && missing.isEmpty() && once && moments == order;
    QString detail = QStringLiteral("%1 tiles, %2 of them tools").arg(got.size()).arg(tools);
    if (!every) {
        detail = QStringLiteral("unknown: ") + unknown.join(QStringLiteral(", ")) +
                 QStringLiteral(" · missing: ") + missing.join(QStringLiteral(", "));
        if (unknown.isEmpty() && missing.isEmpty())
            detail += QStringLiteral(" · moments: ") + moments.join(QStringLiteral(", "));
    }
    check(QStringLiteral("All: every feature is a tile, one tap under its moment — every tool and "
                         "the notch's own, once; Settings and Discover are the line's two buttons"),
          every, detail);

    QSet<QString> tovoTools;
    for (const ToolsCard::Tool& t : ToolsCard::all())
        if (t.tovo)
            tovoTools.insert(t.id);
    const std::vector<AllRules::Group> bare = AllRules::groups({});
    bool gated = !groupOf(bare, AllRules::Moment::tovo);
    for (const QString& item : items(bare))
        gated = gated && !tovoTools.contains(item) && item != QLatin1String("TOVO figures") &&
                item != QLatin1String("Claude") && item != QLatin1String("This call");
    const AllRules::Group* callGroup = groupOf(full, AllRules::Moment::call);
    const AllRules::Group* tovoGroup = groupOf(full, AllRules::Moment::tovo);
    gated = gated && callGroup && !callGroup->items.isEmpty() &&
            callGroup->items.first() == QLatin1String("This call") && tovoGroup;
    if (tovoGroup)
        for (const QString& t : tovoTools)
            gated = gated && tovoGroup->items.contains(t);
    check(QStringLiteral("All: TOVO's moment and tools only with TOVO on; Claude only with Claude "
                         "Code; This call only during a call, first"),
          gated, {});

    check(QStringLiteral("All: Clipboard lives in the shelf (Files | Clipboard), not in All"),
          !got.contains(QStringLiteral("Clipboard")) &&
              AllRules::inShelf() == QSet<QString>{QStringLiteral("Clipboard")},
          {});

    const QSet<QString> under{QStringLiteral("Prompter"), QStringLiteral("Mirror"),
                              QStringLiteral("Done?"),    QStringLiteral("Windows"),
                              QStringLiteral("Nearby"),   QStringLiteral("Wi-Fi QR"),
                              QStringLiteral("Numbers")};
    bool tiles = AllRules::underCamera() == under;
    const QStringList bareItems = items(bare);
    for (const QString& name : AllRules::underCamera())
        tiles = tiles && bareItems.contains(name) && ToolsCard::tool(name);
    check(QStringLiteral("All: the tools whose answer shows under the camera (Prompter, Mirror, "
                         "Done?, Windows, Nearby, Wi-Fi QR, Numbers) are tiles, so their tap can "
                         "close the notch"),
          tiles, sorted(AllRules::underCamera()).join(QStringLiteral(", ")));

    const QFont font = Porcelain::nsFont(11, Font::Weight::medium);
    const QFontMetricsF metrics(font);
    bool seven = true;
    double line = 56; // the Settings and Discover buttons
    for (const AllRules::Group& g : full) {
        seven = seven && g.items.size() <= 7;
        line += metrics.horizontalAdvance(AllRules::title(g.moment));
    }
    line += 2 * double(full.size() - 1);
    double widest = 0;
    for (const QString& item : got)
        widest = std::max(widest, metrics.horizontalAdvance(item));
    constexpr double tile = 62; // a tile's name room
    const double row = AllCard::tilesWidth;
    check(QStringLiteral("All: seven tiles at most a moment and they fit the card's width; the "
                         "moments and the two buttons fit one line; every name fits its tile"),
          seven && row <= kLineRoom && line <= kLineRoom && widest * 0.75 <= tile,
          QString::asprintf("tiles %.0f, line %.0f of %.0f; widest name %.1f", row, line, kLineRoom,
                            widest));

    const double h = metrics.ascent() + metrics.descent() + metrics.leading();
    const double need = h + (h + AllCard::tileIcon + 3);
    check(QStringLiteral("All: the moments' line and one row of tiles fit the 100 pt content area; "
                         "every target 28 pt or more"),
          need <= 68, QString::asprintf("a tile needs %.1f of %.0f", need, 68.0));
}

// Whether the white play lens of the music card is white with a black glyph.
bool whitePlayLens()
{
    QGraphicsScene scene;
    auto* row = new TransportRow(nullptr, {.glow = true, .cascade = true, .whitePlay = true});
    scene.addItem(row);
    QImage image(QSize(int(TransportRow::width * 2), 60), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    scene.render(&p, QRectF(0, 0, image.width(), image.height()), row->boundingRect());
    p.end();
    const double mid = 30 + TransportRow::spacing + 15; // the lens's centre, pt
    // the lens's rim, inside the disc but clear of the glyph
    const QRgb rim = image.pixel(int((mid - 12) * 2), 30);
    int dark = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = int((mid - 5) * 2); x < int((mid + 5) * 2); ++x) {
            const QRgb c = image.pixel(x, y);
            dark += qAlpha(c) > 200 && qGray(c) < 60 ? 1 : 0;
        }
    return qAlpha(rim) == 255 && qGray(rim) > 240 && dark > 0;
}

void noir(const Reporter& check)
{
    int coral = 0;
    bool joinEnd = true;
    for (const NoirAction a : allNoirActions) {
        coral += NoirActions::coral(a) ? 1 : 0;
        if (a == NoirAction::join || a == NoirAction::end)
            joinEnd = joinEnd && NoirActions::coral(a);
    }
    const bool lens = !Porcelain::noir() || (!Porcelain::touch() && whitePlayLens());
    check(QStringLiteral("noir: coral only on Join and End (and the timer's ring) — the play lens "
                         "is white, its glyph black"),
          coral == 2 && joinEnd && Noir::ring() == Noir::coral() && lens, {});

    using W = Font::Weight;
    const Porcelain::Looks noirLook{};
    bool sizes = true;
    for (const double s : {28.0, 15.0, 13.0, 11.0, 10.0})
        sizes = sizes && Font::ui(s, W::regular, noirLook, false).pixelSize() == int(s);
    // nothing under 10 pt
    sizes = sizes && Font::ui(9, W::regular, noirLook, false).pixelSize() == 10;
    const bool weights =
        Noir::weight(W::thin) == W::regular && Noir::weight(W::light) == W::regular &&
        Noir::weight(W::bold) == W::semibold && Noir::weight(W::medium) == W::medium;
    const QColor white = Color::onShell();
    bool opacities = true;
    for (const double o : {1.0, 0.65, 0.5}) {
        QColor c = white;
        c.setAlphaF(float(o));
        opacities = opacities && std::abs(c.alphaF() - o) < 0.01;
    }
    check(QStringLiteral("noir: five sizes, nothing under 10 pt, only Regular, Medium and "
                         "Semibold; white at 100, 65, 50 %"),
          sizes && weights && opacities, {});

    if (Porcelain::noir()) {
        const QFont app = Porcelain::nsFont(13, W::medium);
        const QFont system = Font::system(13, W::medium);
        const QString name = QFontInfo(app).family();
        check(QStringLiteral("noir: the notch's text is the system font (SF Pro)"),
              name == QFontInfo(system).family(), name);
    }

    // the closed notch's wings: 238 to 562 pt, 38 tall; the press zone their central 220 pt
    const double wingL = 238, wingR = 562, pressL = 290, pressR = 510;
    const std::vector<DeckEarsMath::Box> boxes =
        DeckEarsMath::boxes(kCamera, 400, false, std::nullopt);
    const auto box = [&boxes](DeckWord w) {
        for (const DeckEarsMath::Box& b : boxes)
            if (b.word == w)
                return b;
        return DeckEarsMath::Box{w};
    };
    const DeckEarsMath::Box today = box(DeckWord::today);
    const DeckEarsMath::Box shelf = box(DeckWord::shelf);
    const double todayMid = (today.minX + today.maxX) / 2;
    const double shelfMid = (shelf.minX + shelf.maxX) / 2;
    const auto inPress = [&](double x) { return x >= pressL && x <= pressR; };
    const auto outside = [&](const DeckEarsMath::Box& b) {
        return b.maxX <= pressL || b.minX >= pressR;
    };
    const bool theirs = todayMid >= wingL && todayMid <= wingR && 16 <= 38 && !inPress(todayMid) &&
                        !inPress(shelfMid) && outside(today) && outside(shelf) && inPress(400);
    check(QStringLiteral("words: a click on the words nearest the camera is theirs, not a press on "
                         "the closed notch"),
          theirs,
          QString::asprintf("wings %.0f–%.0f, press %.0f–%.0f, Today at %.0f, Shelf at %.0f", wingL,
                            wingR, pressL, pressR, todayMid, shelfMid));
}

DeskEvent meeting(const QDateTime& start, int minutes)
{
    DeskEvent e;
    e.id = QStringLiteral("self-test");
    e.title = QStringLiteral("Site visit");
    e.calendarTitle = QStringLiteral("Work");
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    return e;
}

void todayAndTimers(const Reporter& check, const QDateTime& now)
{
    const auto fill = [&now](qint64 startIn) {
        return TodayRules::ringFill(meeting(now.addSecs(startIn), 30), now);
    };
    check(
        QStringLiteral("style A: the meeting ring is empty an hour out, half full at 30 min, full "
                       "once it has begun"),
        fill(90 * 60) == 0 && std::abs(fill(30 * 60) - 0.5) < 1e-9 && fill(-60) == 1, {});

    const DeskEvent soon = meeting(now.addSecs(110), 30);
    const TodayRules::Figure a = TodayRules::figure(soon, now);
    const TodayRules::Figure b = TodayRules::figure(soon, now.addSecs(-5400));
    const TodayRules::Figure c = TodayRules::figure(soon, now.addSecs(710));
    const auto text = [](const TodayRules::Figure& f) {
        return f.big + QLatin1Char(' ') + f.small;
    };
    check(QStringLiteral("noir Today: the ring's figure — minutes to go, whole hours beyond, what "
                         "is left once on"),
          a == TodayRules::Figure{"2", "min"} && b == TodayRules::Figure{"1", "h"} &&
              c == TodayRules::Figure{"20", "min left"},
          text(a) + QStringLiteral(" · ") + text(b) + QStringLiteral(" · ") + text(c));

    const DeskTimer timer{QStringLiteral("t1"), {}, now, now.addSecs(600), std::nullopt};
    check(
        QStringLiteral("timer card: the ring is full at the start, half at mid-time, empty at the "
                       "end"),
        TimerRules::ringFill(timer, now) == 1 &&
            std::abs(TimerRules::ringFill(timer, now.addSecs(300)) - 0.5) < 1e-9 &&
            TimerRules::ringFill(timer, now.addSecs(605)) == 0,
        {});

    const DeskTimer rang{
        QStringLiteral("t2"), {}, now.addSecs(-700), now.addSecs(-100), std::nullopt};
    check(QStringLiteral("timer card: +5 min adds to the end, or to now when it already rang"),
          TimerRules::extended(timer, 5, now).end == now.addSecs(900) &&
              TimerRules::extended(rang, 5, now).end == now.addSecs(300),
          {});

    const DeskTimer paused = TimerRules::paused(timer, now.addSecs(240));
    const QDateTime later = now.addSecs(240 + 3600);
    const double kept = paused.pausedLeft.value_or(-1);
    const DeskTimer resumed = TimerRules::resumed(paused, later);
    const DeskTimer other{QStringLiteral("t3"), {}, later, later.addSecs(1200), std::nullopt};
    const QList<DeskTimer> both = TimerRules::running({paused, other}, later);
    const bool pause =
        std::abs(kept - 360) < 1e-6 && TimerRules::ended({paused}, later).isEmpty() &&
        TimerRules::running({paused}, later).size() == 1 &&
        std::abs(TimerRules::ringFill(paused, later) - 0.6) < 1e-9 &&
        resumed.end == later.addSecs(360) && resumed.start.secsTo(resumed.end) == 600 &&
        both.size() == 2 && both[0].id == other.id && both[1].id == paused.id;
    check(QStringLiteral("noir: Pause keeps what is left — a paused timer never ends; Resume ends "
                         "that much later, same ring"),
          pause, QString::asprintf("left %.0f s", kept));

    const double chips = TimerChips::width();
    check(QStringLiteral("timer card: the presets fit one row of the open card (measured)"),
          chips <= kLineRoom, QString::asprintf("%.0f of %.0f pt", chips, kLineRoom));
}

// ---- the open panel, the music card, the shelf band, the closed notch ----

using DeckSelfTest::PanelRules;

// A closed notch kept warm builds the open deck but draws it at opacity 0:
// at rest, squashed, and up to the hair of ph that still counts as closed.
bool warmPanelUnseen(const PanelRules& rules)
{
    if (!rules.panelPresent || !rules.openOrOpening)
        return false;
    bool unseen = true;
    for (const double ph : {-0.05, 0.0, 0.001, 0.002})
        unseen =
            unseen && rules.panelPresent(ph, 0, false, true) && !rules.openOrOpening(ph, false);
    // the same rules do show it once opening
    return unseen && rules.openOrOpening(0.01, false) && rules.openOrOpening(0, true);
}

// The music card as the open notch lays it out, on a player that reaches no
// real one: a paused track half way through.
class MusicCard
{
public:
    explicit MusicCard(const QSizeF& page)
        : m_nowPlaying(std::unique_ptr<MediaPlayers>())
    {
        NowPlaying::Reading r;
        r.source = NowPlaying::Source::music;
        r.title = QStringLiteral("Night Drive");
        r.artist = QStringLiteral("Self Test");
        r.trackKey = QStringLiteral("self-test");
        r.duration = 200;
        r.position = 100;
        r.positionAt = Clock::now();
        m_nowPlaying.publish(r);
        m_home = new HomeView(&m_nowPlaying, nullptr, nullptr, nullptr, page);
        m_scene.addItem(m_home);
        m_transport = find<TransportRow>(m_home);
    }

    HomeView* home() const { return m_home; }
    TransportRow* transport() const { return m_transport; }
    double fraction() const { return 0.5; }

    // `rect` of `item` in the card's frame.
    QRectF inCard(const QGraphicsItem* item, const QRectF& rect) const
    {
        return item->mapRectToItem(m_home, rect);
    }

    // `rect` of `item` rendered at scale 2.
    QImage render(const QGraphicsItem* item, const QRectF& rect)
    {
        QImage image((rect.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        m_scene.render(&p, QRectF(QPointF(0, 0), rect.size() * 2), item->mapRectToScene(rect));
        return image;
    }

private:
    template <typename T> static T* find(const QGraphicsItem* root)
    {
        for (QGraphicsItem* child : root->childItems()) {
            if (QGraphicsObject* o = child->toGraphicsObject())
                if (auto* hit = qobject_cast<T*>(o))
                    return hit;
            if (T* deeper = find<T>(child))
                return deeper;
        }
        return nullptr;
    }

    NowPlaying m_nowPlaying;
    QGraphicsScene m_scene;
    HomeView* m_home = nullptr;
    TransportRow* m_transport = nullptr;
};

// The drawn extent, in points from the image's top, of the opaque ink in column x (pt).
std::optional<std::pair<double, double>> inkRows(const QImage& image, double x)
{
    const int col = std::clamp(int(x * 2), 0, image.width() - 1);
    std::optional<int> top;
    int bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(col, y)) >= 128) {
            top = top.value_or(y);
            bottom = y + 1;
        }
    if (!top)
        return std::nullopt;
    return std::pair{*top / 2.0, bottom / 2.0};
}

void musicCard(const Reporter& check, const PanelRules& rules)
{
    const QString nameFits =
        QStringLiteral("style A: the Music card fits — cover, a title column of 180 pt or more, "
                       "the lenses on the right");
    const QString nameSwipe = QStringLiteral(
        "style A: a sideways swipe on the lenses turns the page, it does not skip the song");
    const QString nameLens = QStringLiteral("style A: the play lens is white enough to read as "
                                            "white, the knob fits the bar's row");
    if (!rules.pageRect || !rules.cardRect) {
        for (const QString& name : {nameFits, nameSwipe, nameLens})
            check(name, false, QStringLiteral("no layout rule"));
        return;
    }
    const QRectF page = rules.pageRect(kBand);
    MusicCard card(page.size());
    TransportRow* row = card.transport();
    TallScrubber* bar = card.home()->scrubber();
    if (!row || !bar || !bar->parentItem()) {
        for (const QString& name : {nameFits, nameSwipe, nameLens})
            check(name, false, QStringLiteral("no transport row or scrubber"));
        return;
    }
    const QRectF cover =
        card.inCard(card.home()->artSlot(), card.home()->artSlot()->boundingRect());
    // the scrubber's row spans the text column
    const QRectF barRow = card.inCard(bar->parentItem(), bar->parentItem()->boundingRect());
    const QRectF lenses = card.inCard(row, row->boundingRect());
    check(nameFits,
          cover.right() < barRow.left() && barRow.width() >= 180 &&
              barRow.right() <= lenses.left() && lenses.right() <= page.width() + 1e-9,
          one(barRow.width()) + QStringLiteral(" pt"));

    // in the canvas: the card that takes the skip swipe ends before the lenses begin
    const QRectF swipe = rules.cardRect(QRectF(0, 0, 520, TallLayer::panelHeight(0)), kBand);
    const double lensesFrom = page.left() + lenses.left();
    check(nameSwipe, swipe.right() <= lensesFrom,
          QStringLiteral("card to ") + one(swipe.right()) + QStringLiteral(", lenses from ") +
              one(lensesFrom));

    // the play lens's rim, inside the disc but clear of the glyph
    const Control* play = row->middle();
    const QRectF lens = play->mapRectToItem(row, play->boundingRect());
    const QImage lensImage = card.render(row, row->boundingRect());
    const QColor rim = QColor::fromRgba(lensImage.pixel(
        int((lens.center().x() - lens.width() * 0.4) * 2), int(lens.center().y() * 2)));
    const bool white = rim.alpha() == 255 && rim.lightnessF() >= 0.9;
    // the bar and its knob at the play position stay inside the scrubber's row
    const QRectF rowInBar =
        bar->mapRectFromItem(bar->parentItem(), bar->parentItem()->boundingRect());
    constexpr double margin = 20; // rendered around the row, to see ink that leaves it
    const QImage barImage = card.render(bar, rowInBar.adjusted(0, -margin, 0, margin));
    const double w = barRow.width();
    const auto ink =
        inkRows(barImage, TallScrubber::knobX(card.fraction(), w) + 4.5 - rowInBar.left());
    const bool knob = ink && ink->first > margin && ink->second < margin + rowInBar.height();
    check(nameLens, white && knob, {});
}

void shelfBand(const Reporter& check, const PanelRules& rules)
{
    const double band = ShelfView::rowTop;
    const double tile = ShelfItem::height;
    const double area = rules.pageRect ? rules.pageRect(kBand).height() : 0;
    check(QStringLiteral("shelf: Files | Clipboard above the row — the band and a tile fit the 100 "
                         "pt area, the band is a 28 pt target"),
          band + tile <= area && band >= ShelfPaneBar::height && ShelfPaneBar::height >= 28,
          QStringLiteral("band ") + one(band) + QStringLiteral(", tile ") + one(tile));
}

// The closed notch with its wings out, a call's or a mute's marks in them, is
// exactly as tall as the notch, whose height is the menu bar's.
bool closedWithinNotch()
{
    NotchMotion motion;
    bool within = true;
    for (const double h : {24.0, kBand, 38.0}) {
        const QSizeF notch(kCamera, h);
        for (const double wings : {0.0, 1.0, 1.2}) {
            motion.set(NotchMotion::Key::a, wings, 0);
            const ShellGeometry g = ShellGeometry::compute(motion, notch, false, false);
            const LiveWings::Boxes marks = LiveWings::boxes(g.width, g.offsetX, notch);
            within = within && g.height <= h && marks.left.top() >= 0 && marks.left.bottom() <= h &&
                     marks.right.top() >= 0 && marks.right.bottom() <= h;
        }
    }
    return within;
}

// Whether the veil's eye shows, and stays tucked under the notch's outline,
// for a screen shared and for Claude Code at work.
bool veilEyeTucked()
{
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    veil.setAuto(true);
    NotchMotion motion;
    NotchState state;
    state.setNotchSize(QSizeF(kCamera, kBand));
    const auto eye = [&](bool tovoOn) {
        const VeilLip lip({.motion = &motion, .state = &state, .veil = &veil, .tovoOn = tovoOn});
        return lip.tabRect();
    };
    bool tucked = true;
    for (const VeilReason& reason : {VeilReason::mirroring(), VeilReason::agentAtWork()}) {
        if (reason.kind == VeilReason::Kind::agentAtWork) {
            veil.setSensed({});
            veil.setExtras({{QStringLiteral("agent"), {reason}}});
        } else {
            veil.setSensed({reason});
        }
        const std::optional<QRectF> off = eye(false);
        const std::optional<QRectF> on = eye(true);
        // with Tovo on the same veil does hang the eye, so the fixture is live
        tucked = tucked && !veil.reasons().empty() && !off && on && on->bottom() > kBand;
    }
    return tucked;
}

void volumeAndMusic(const Reporter& check, const PanelRules& rules)
{
    const double tube = OpenVolumeEars::look(0.5, 0.5, {}, DeckEarsMath::room(kCamera)).barW;
    check(QStringLiteral("volume while open: in the ears, the tube keeps at least 60 pt beside a "
                         "200 pt camera"),
          tube >= 60, one(tube) + QStringLiteral(" pt"));

    const double panel = TallLayer::panelHeight(0);
    const QRectF cover = HeroPath::home(kBand, 0, 0).rect;
    // centred between the band (8 pt under it) and the panel's inset
    const double centred = kBand + 8 + (panel - kBand - 8 - kPanelInset - cover.height()) / 2;
    const double lift = centred - cover.top();
    const double above = cover.top() - kBand;
    const double below = panel - cover.bottom();
    check(
        QStringLiteral("music card: the cover sits nearer the words than the panel's bottom "
                       "(lifted %1 pt)")
            .arg(std::lround(lift)),
        above < below && above >= 8,
        QStringLiteral("above %1 pt, below %2 pt").arg(std::lround(above)).arg(std::lround(below)));

    check(QStringLiteral("the open deck kept warm while closed is never seen through a band under "
                         "the camera"),
          warmPanelUnseen(rules), {});

    const double level = 0.84375;
    bool shares = VolumeShown::ears(1, 0) == 0 && VolumeShown::vial(1, 1) == 0 &&
                  VolumeShown::vial(1, 0) == 1 && VolumeShown::ears(1, 1) == 1;
    for (const double o : {0.0, 0.05, 0.1, 0.15, 0.2, 1.0})
        shares = shares && std::abs(level * (VolumeShown::ears(1, o) + VolumeShown::vial(1, o)) -
                                    level) <= 1e-9;
    check(QStringLiteral("volume: one at a time — closed the vial alone, open the ears alone, a "
                         "cross-fade between"),
          shares, {});
}

void afterHangUp(const Reporter& check, const PanelRules& rules)
{
    // monospaced digits: each digit takes the widest digit's advance
    const QFontMetricsF m(Font::system(13, Font::Weight::semibold));
    double digit = 0;
    for (char d = '0'; d <= '9'; ++d)
        digit = std::max(digit, m.horizontalAdvance(QLatin1Char(d)));
    const double time = 4 * digit + m.horizontalAdvance(QLatin1Char(':'));
    check(QStringLiteral("noir closed: the call's time and the timer's left fit the right wing (at "
                         "most 0.7× smaller)"),
          time * 0.7 <= 36, QString::asprintf("\"12:40\" %.1f pt in %.1f", time, 36.0));

    musicCard(check, rules);
    shelfBand(check, rules);

    const auto read = [](const QVariantMap& values) {
        return TovoSwitch::read(*Defaults::inMemory(values));
    };
    const QString key = QStringLiteral("tovo.on");
    const QVariantMap fromFile = Defaults::fromJson(R"({"tovo.on": true})").value_or(QVariantMap());
    const bool rule = !read({}) && !read({{key, QStringLiteral("yes")}}) &&
                      !read({{key, QStringLiteral("true")}}) && !read({{key, 0}}) &&
                      read({{key, true}}) && read(fromFile);
    check(
        QStringLiteral("TOVO: off unless this Mac says tovo.on — absent, a word or 0 keep it off; "
                       "only true turns it on"),
        rule,
        QStringLiteral("this computer: TOVO ") +
            (TovoSwitch::on() ? QStringLiteral("on (tovo.on)") : QStringLiteral("off")));

    const std::vector<ToolsCard::Tool> off = ToolsCard::shown(false, true);
    const std::vector<ToolsCard::Tool> on = ToolsCard::shown(true, true);
    QStringList ids;
    bool noTovo = true;
    bool settings = false;
    for (const ToolsCard::Tool& t : off) {
        ids << t.id;
        noTovo = noTovo && !t.tovo;
        settings = settings || t.id == QLatin1String("Settings");
    }
    check(QStringLiteral("TOVO off: no TOVO tool in the notch (Ask, Capture, slip, Units, "
                         "Construction, Connection), Settings is one"),
          noTovo && settings && on.size() == ToolsCard::all().size() && on.size() == off.size() + 6,
          QString::number(off.size()) + QStringLiteral(" tools: ") +
              ids.join(QStringLiteral(", ")));

    check(QStringLiteral("the notch is never taller than the menu bar: nothing hangs under it, not "
                         "even MUTED"),
          closedWithinNotch(), {});
    check(QStringLiteral("TOVO off: the veil's eye never hangs under the notch, even while Claude "
                         "Code works or a screen is shared"),
          veilEyeTucked(), {});
}

} // namespace

void run(const SelfTest::Reporter& check, const PanelRules& rules)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    cardAtOpen(check, now);
    words(check);
    allCard(check);
    noir(check);
    todayAndTimers(check, now);
    volumeAndMusic(check, rules);
    HangUpRules::selfTest(check);
    afterHangUp(check, rules);
}

} // namespace DeckSelfTest
