// Renders the deck's ears and cards offscreen into PNG files beside the test
// binary (renders/), for a look by eye, and checks the pixels that matter.
#include "Desk/DeskTimers.h"
#include "Desk/TimerViews.h"
#include "deck/DeckEars.h"
#include "deck/DeckEarsMath.h"
#include "deck/DeckModel.h"
#include "deck/OpenVolumeEars.h"
#include "deck/TimerCard.h"
#include "deck/TodayCard.h"
#include "deck/TovoCard.h"
#include "light/Ambience.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/NoirKit.h"
#include "ui/ViewKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());
const QSizeF kPage(464, 100);

// The item alone on black at scale 2, saved as renders/<name>.png.
QImage render(QGraphicsScene& scene, const QRectF& source, const QString& name)
{
    QTest::qWait(700); // lets the marked plate and the card swaps settle
    QImage image((source.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(QPointF(0, 0), source.size() * 2), source);
    p.end();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

int grayAt(const QImage& image, const QPointF& point, const QPointF& origin = {})
{
    return qGray(image.pixel(((point - origin) * 2).toPoint()));
}

// How many pixels of a rectangle (points) are brighter than `above`.
int brightIn(const QImage& image, const QRectF& points, const QPointF& origin = {}, int above = 90)
{
    int count = 0;
    const QRect r = QRectF((points.topLeft() - origin) * 2, points.size() * 2).toRect();
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (qGray(image.pixel(x, y)) > above)
                ++count;
    return count;
}

DeckSources fixedSources(const QList<DeskTimer>* timers)
{
    return {
        .veiled = [] { return false; },
        .chip = [](const QDateTime&) { return std::optional<DeskEvent>(); },
        .call = [] { return false; },
        .callSince = [] { return std::optional<QDateTime>(); },
        .timers = [timers] { return *timers; },
        .pulse = [](bool, const QDateTime&) { return PulseBlock(PulseHidden{}); },
        .tovoOn = [] { return false; },
        .muted = [] { return false; },
        .mode = [] { return OmbryMode::full; },
        .now = [] { return kNow; },
        .zone = [] { return QTimeZone::utc(); },
    };
}

struct Ears
{
    QList<DeskTimer> timers;
    DeckModel deck{fixedSources(&timers)};
    NotchState state;
    NotchMotion motion;
    Ambience ambience;
    QGraphicsScene scene{QRectF(0, 0, 640, 40)};
    DeckEars* ears = nullptr;

    Ears()
    {
        state.setNotchSize({200, 32});
        motion.jump(NotchMotion::Key::ph, 1);
        motion.jump(NotchMotion::Key::pw, 1);
        motion.jump(NotchMotion::Key::pwNear, 1);
        motion.jump(NotchMotion::Key::c, 1);
        ears = new DeckEars(
            {.state = &state, .motion = &motion, .ambience = &ambience, .deck = &deck, .mid = 320});
        scene.addItem(ears);
    }
    QRectF box(DeckWord word) const
    {
        for (const DeckEarsMath::Box& b : DeckEarsMath::boxes(200, 320, false, ears->fifth()))
            if (b.word == word)
                return {b.minX, 0, b.maxX - b.minX, 32};
        return {};
    }
};

// The capsule's left end, inside the plate but clear of the title.
QPointF plateEdge(const QRectF& box)
{
    return {box.left() + 4, 16};
}

TEST(DeckRender, WordsAndTheMarkedPlate)
{
    Ears e;
    e.deck.choose(DeckCard::today);
    const QImage image = render(e.scene, QRectF(0, 0, 640, 40), QStringLiteral("ears-words"));
    EXPECT_GT(grayAt(image, plateEdge(e.box(DeckWord::today))), 18); // 12 % white
    EXPECT_LT(grayAt(image, plateEdge(e.box(DeckWord::music))), 8);
    for (const DeckWord w : {DeckWord::music, DeckWord::today, DeckWord::shelf, DeckWord::all}) {
        SCOPED_TRACE(toRaw(w).toStdString());
        EXPECT_GT(brightIn(image, e.box(w)), 20); // the title is drawn
    }
    // nothing over the camera
    EXPECT_EQ(brightIn(image, QRectF(220, 0, 200, 32), {}, 10), 0);
}

TEST(DeckRender, FifthWordStandsOutermost)
{
    Ears e;
    e.state.setMoment(ShortMoment::timer);
    e.deck.choose(DeckCard::timer);
    ASSERT_EQ(e.ears->fifth(), DeckWord::timer);
    // the open panel grows as the controller makes it, so the fifth word is inside it
    const double need = DeckEarsMath::need(DeckEarsMath::left(false, 200, DeckWord::timer));
    e.motion.jump(NotchMotion::Key::wide, std::max(std::ceil(need - DeckEarsMath::room(200)), 0.0));
    const QImage image = render(e.scene, QRectF(0, 0, 640, 40), QStringLiteral("ears-fifth"));
    const QRectF timer = e.box(DeckWord::timer);
    EXPECT_LT(timer.left(), e.box(DeckWord::music).left());
    EXPECT_GT(grayAt(image, plateEdge(timer)), 18); // the moment's own card marks it
    EXPECT_LT(grayAt(image, plateEdge(e.box(DeckWord::all))), 8);
    EXPECT_EQ(e.ears->words().size(), 5u);
}

struct VolumeCase
{
    const char* name;
    double sys;
    double level;
    bool headphones;
};

TEST(DeckRender, VolumeInTheEars)
{
    const VolumeCase cases[] = {
        {"ears-volume-0", 0, 0, false},
        {"ears-volume-56-muted", 0, 0.56, false},
        {"ears-volume-headphones", 0.56, 0.56, true},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ears e;
        e.motion.jump(NotchMotion::Key::vol, 1);
        e.motion.jump(NotchMotion::Key::lvl, c.level);
        e.ears->setVolume(c.sys, {.name = QStringLiteral("Speakers"), .headphones = c.headphones});
        const QImage image = render(e.scene, QRectF(0, 0, 640, 40), QString::fromUtf8(c.name));
        const OpenVolumeEars::Look look = OpenVolumeEars::look(
            c.sys, c.level, {.headphones = c.headphones}, DeckEarsMath::room(200));
        // the bar ends 42 pt inside the band's right edge (552)
        const double barLeft = 552 - 42 - look.barW;
        const int inFill = grayAt(image, {barLeft + look.barW * 0.25, 16});
        if (c.level > 0)
            EXPECT_GT(inFill, 150); // the level's fill
        else
            EXPECT_LT(inFill, 60); // the track only
        EXPECT_LT(grayAt(image, {barLeft + look.barW * 0.9, 16}), 60);
        // the words gave way, and take no clicks
        EXPECT_EQ(e.ears->words().front()->effectiveOpacity(), 0);
        EXPECT_FALSE(HitGate::open(e.ears->words().front()));
    }
}

struct CardScene
{
    QGraphicsScene scene{QRectF(0, 0, 464, 100)};
    QImage shot(QGraphicsObject* card, const QString& name)
    {
        scene.addItem(card);
        return render(scene, QRectF(QPointF(0, 0), kPage), name);
    }
};

// The veil chip sits in the bottom-right corner.
bool chipShows(const QImage& image)
{
    return brightIn(image, QRectF(400, 80, 64, 20), {}, 40) > 30;
}

TEST(DeckRender, TodayRing)
{
    struct Case
    {
        const char* name;
        double startIn; // s from now
        int rightSide;  // the ring's right edge: 1 the arc, 0 the track only
        int leftSide;
    };
    const Case cases[] = {
        {"today-ring-empty", 90 * 60, 0, 0},
        {"today-ring-half", 30 * 60, 1, 0},
        {"today-ring-full", -60, 1, 1},
    };
    for (const bool veiled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const DeskEvent event{.id = "m",
                                  .title = "Site visit",
                                  .start = kNow.addSecs(qint64(c.startIn)),
                                  .end = kNow.addSecs(qint64(c.startIn) + 1800),
                                  .link = MeetingLink{QUrl("https://meet.example/x"), "Meet"}};
            CardScene s;
            auto* card = new TodayCard({.chip = [event](const QDateTime&) { return event; },
                                        .timers = [] { return QList<DeskTimer>(); },
                                        .now = [] { return kNow; },
                                        .zone = [] { return QTimeZone::utc(); }},
                                       kPage);
            card->setVeiled(veiled);
            const QImage image =
                s.shot(card, QString::fromUtf8(c.name) + (veiled ? "-veiled" : ""));
            const auto arc = [&](const QPointF& p) { return grayAt(image, p) > 200 ? 1 : 0; };
            EXPECT_EQ(arc({58.5, 30}), c.rightSide);
            EXPECT_EQ(arc({1.5, 30}), c.leftSide);
            EXPECT_GT(grayAt(image, {1.5, 30}), 60); // the track is always there
            EXPECT_EQ(chipShows(image), veiled);
        }
    }
}

TEST(DeckRender, TodayQuiet)
{
    CardScene s;
    auto* card = new TodayCard({.chip = [](const QDateTime&) { return std::optional<DeskEvent>(); },
                                .timers = [] { return QList<DeskTimer>(); },
                                .now = [] { return kNow; },
                                .zone = [] { return QTimeZone::utc(); }},
                               kPage);
    const QImage image = s.shot(card, QStringLiteral("today-quiet"));
    EXPECT_GT(brightIn(image, QRectF(0, 0, 200, 100)), 100);           // the clock
    EXPECT_GT(brightIn(image, QRectF(300, 60, 164, 40), {}, 40), 100); // the calendar button
}

// Visible timer chips below `item`.
int timerChips(const QGraphicsItem* item)
{
    int count = 0;
    for (const QGraphicsItem* child : item->childItems()) {
        if (dynamic_cast<const TimerChip*>(child) && child->isVisible())
            ++count;
        if (child->isVisible())
            count += timerChips(child);
    }
    return count;
}

TEST(DeckRender, TodayFollowsTheDeskTimers)
{
    CardScene s;
    auto* card = new TodayCard({.chip = [](const QDateTime&) { return std::optional<DeskEvent>(); },
                                .now = [] { return QDateTime::currentDateTimeUtc(); },
                                .zone = [] { return QTimeZone::utc(); }},
                               kPage);
    s.scene.addItem(card);
    EXPECT_EQ(timerChips(card), 0);
    DeskTimers::shared().add(5, QStringLiteral("Tea"));
    EXPECT_EQ(timerChips(card), 1) << "a timer added while the card shows appears at once";
    for (const DeskTimer& t : DeskTimers::shared().timers())
        DeskTimers::shared().cancel(t.id);
    EXPECT_EQ(timerChips(card), 0);
}

TEST(DeckRender, TimerFaces)
{
    struct Case
    {
        const char* name;
        double elapsed; // s after the start of a 600 s timer
        bool paused;
    };
    const Case cases[] = {
        {"timer-running", 300, false},
        {"timer-paused", 300, true},
        {"timer-rung", 605, false},
    };
    for (const bool veiled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QDateTime now = kNow;
            DeskTimers timers({.now = [&now] { return now; },
                               .refresh = [] {},
                               .makeId = [] { return QStringLiteral("t"); }});
            timers.add(10, QStringLiteral("Tea"));
            now = now.addSecs(qint64(c.elapsed));
            if (c.paused)
                timers.togglePause("t");
            CardScene s;
            auto* card = new TimerCard({.timers = &timers, .now = [&now] { return now; }}, kPage);
            card->setVeiled(veiled);
            const QImage image =
                s.shot(card, QString::fromUtf8(c.name) + (veiled ? "-veiled" : ""));
            EXPECT_EQ(chipShows(image), veiled);
            if (c.elapsed > 600) { // rung: the presets
                EXPECT_GT(brightIn(image, QRectF(0, 0, 120, 20)), 20);
                EXPECT_GT(brightIn(image, QRectF(0, 30, 464, 32)), 100); // the chips' titles
                continue;
            }
            // half the ring: coral on the right, the track on the left
            const QColor right = image.pixelColor((QPointF(58, 50) * 2).toPoint());
            EXPECT_GT(right.red(), 100); // dimmer while paused
            EXPECT_LT(right.blue(), right.red() - 30);
            const QColor left = image.pixelColor((QPointF(2, 50) * 2).toPoint());
            EXPECT_LT(left.red(), 90);
            EXPECT_GT(brightIn(image, QRectF(300, 30, 164, 40), {}, 40), 100); // the buttons
        }
    }
}

TEST(DeckRender, TovoRowsAndAlarm)
{
    const PulseRows rows{.lines = {PulseLine{.label = "Paid today", .value = "$12,400"},
                                   PulseLine{.label = "Overdue", .value = "$3,100", .alarm = true},
                                   PulseLine{.label = "Waiting", .value = "4"}},
                         .note = QStringLiteral("updated 2 min ago")};
    EXPECT_EQ(TovoCard::lead(rows.lines)->label, QStringLiteral("Overdue"));
    EXPECT_EQ(TovoCard::summary(rows.lines),
              QStringLiteral("Paid today  $12,400   ·   Waiting  4"));
    const struct
    {
        const char* name;
        PulseBlock block;
    } cases[] = {
        {"tovo-rows-alarm", rows},
        {"tovo-message", PulseMessage{QStringLiteral("Checking…")}},
        {"tovo-hidden", PulseHidden{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardScene s;
        auto* card = new TovoCard({.block = [b = c.block](bool, const QDateTime&) { return b; },
                                   .now = [] { return kNow; },
                                   .open = [](const QString&) {},
                                   .ask = [] {},
                                   .window = [] {}},
                                  kPage);
        const QImage image = s.shot(card, QString::fromUtf8(c.name));
        EXPECT_GT(brightIn(image, QRectF(0, 0, 300, 100), {}, 60), 100);
        if (std::holds_alternative<PulseRows>(c.block)) {
            // the alarm figure in terracotta: red well above blue somewhere in the column
            int warm = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < 400; ++x) {
                    const QColor px = image.pixelColor(x, y);
                    if (px.red() > 120 && px.red() > px.blue() + 60)
                        ++warm;
                }
            EXPECT_GT(warm, 50);
        }
    }
}

// Bright pixels of a symbol's box farther from its centre than the fallback
// dot reaches (a fifth of the box, with room for antialiasing).
int symbolInkPastDot(const QImage& image, const QRectF& glyph, double scale)
{
    const QPointF c = glyph.center() * scale;
    const double reach = glyph.width() * 0.25 * scale;
    const QRect box = QRectF(glyph.topLeft() * scale, glyph.size() * scale).toAlignedRect();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > reach &&
                std::min({qRed(px), qGreen(px), qBlue(px)}) > 180)
                ++n;
        }
    return n;
}

TEST(DeckRender, TimerCardButtonsShowTheirSymbolsNotDots)
{
    QDateTime now = kNow;
    DeskTimers timers({.now = [&now] { return now; },
                       .refresh = [] {},
                       .makeId = [] { return QStringLiteral("t"); }});
    timers.add(10, QStringLiteral("Tea"));
    now = now.addSecs(300);
    QGraphicsScene scene;
    auto* card = new TimerCard({.timers = &timers, .now = [&now] { return now; }}, kPage);
    scene.addItem(card);
    constexpr double scale = 2;
    QImage image((kPage * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    scene.render(&p, QRectF(QPointF(0, 0), kPage * scale), QRectF(QPointF(0, 0), kPage));
    p.end();
    QStringList seen;
    for (QGraphicsItem* item : scene.items()) {
        const auto* button = dynamic_cast<NoirButton*>(item);
        if (!button || !button->spec().symbol)
            continue;
        seen << button->spec().title;
        SCOPED_TRACE(button->spec().title.toStdString());
        // where NoirButton draws its 13 pt symbol: 12 in, centred in its 32 pt
        const QRectF glyph = button->mapRectToScene(QRectF(12, (32 - 13) / 2.0, 13, 13));
        EXPECT_GT(symbolInkPastDot(image, glyph, scale), 4);
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("Stop")));
    EXPECT_TRUE(seen.contains(QStringLiteral("5 min")));
}

} // namespace
