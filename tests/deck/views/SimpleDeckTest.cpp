// Simple's card and its Settings word: which view each card shows, the word
// in the right ear with its accessible name, and pictures of each
// (renders/simple-*.png, renders/ears-simple.png).
#include "deck/views/SimpleDeck.h"

#include "Desk/DeskTimers.h"
#include "base/Defaults.h"
#include "base/Essentials.h"
#include "cards/views/CallCard.h"
#include "deck/DeckEars.h"
#include "deck/DeckModel.h"
#include "deck/TimerCard.h"
#include "deck/views/SettingsEarWord.h"
#include "deck/views/SimpleQuiet.h"
#include "light/Ambience.h"
#include "media/NowPlaying.h"
#include "media/views/HomeView.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "settings/ModeModel.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kSimpleDeckNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());
const QSizeF kSimpleDeckPage(464, 100);

QImage renderDeck(QGraphicsScene& scene, const QRectF& source, const QString& name)
{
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

int brightAt(const QImage& image, const QRectF& points, int above = 90)
{
    int count = 0;
    const QRect r = QRectF(points.topLeft() * 2, points.size() * 2).toRect();
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (qGray(image.pixel(x, y)) > above)
                ++count;
    return count;
}

// The simple card on fixed cards: a call in Meet and a ten-minute timer.
struct Simple
{
    NotchMotion motion;
    NowPlaying nowPlaying;
    QDateTime now = kSimpleDeckNow;
    DeskTimers timers{{.now = [this] { return now; },
                       .refresh = [] {},
                       .makeId = [] { return QStringLiteral("t"); }}};
    QGraphicsScene scene{QRectF(QPointF(0, 0), kSimpleDeckPage)};
    HomeView* home = new HomeView(&nowPlaying, &motion, nullptr, nullptr, kSimpleDeckPage);
    SimpleDeck* deck = nullptr;

    Simple()
    {
        // the content awake, as in the open notch
        for (const auto key : {NotchMotion::Key::ph, NotchMotion::Key::pw, NotchMotion::Key::pwNear,
                               NotchMotion::Key::c})
            motion.jump(key, 1);
        timers.add(10, QStringLiteral("Tea"));
        now = now.addSecs(120);
        scene.addItem(home);
        deck = new SimpleDeck(
            home, kSimpleDeckPage,
            {.call =
                 [](const QSizeF& page, QGraphicsItem* parent) {
                     return new CallCard({.app = [] { return std::optional<QString>("Meet"); },
                                          .since = [] { return std::optional<QDateTime>(); },
                                          .muted = [] { return false; },
                                          .mute = [] {},
                                          .unmute = [] {},
                                          .end = [] {},
                                          .now = [] { return kSimpleDeckNow; }},
                                         page, parent);
                 },
             .timer =
                 [this](const QSizeF& page, QGraphicsItem* parent) {
                     return new TimerCard({.timers = &timers, .now = [this] { return now; }}, page,
                                          parent);
                 }});
        scene.addItem(deck);
    }
    ~Simple() { Defaults::standard().remove(QStringLiteral("music.on")); }
};

TEST(SimpleDeck, EachCardShowsOneViewAndHidesTheOthers)
{
    struct Case
    {
        const char* name;
        DeckCard card;
        bool musicOn;
        SimpleDeck::View want;
    };
    const Case cases[] = {
        {"simple-call", DeckCard::call, false, SimpleDeck::View::call},
        {"simple-timer", DeckCard::timer, true, SimpleDeck::View::timer},
        {"simple-music", DeckCard::music, true, SimpleDeck::View::music},
        {"simple-quiet", DeckCard::music, false, SimpleDeck::View::quiet},
    };
    Simple s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Essentials::setFlag(QStringLiteral("music.on"), c.musicOn);
        s.deck->setCard(c.card, false);
        ASSERT_EQ(s.deck->shown(), c.want);
        for (const SimpleDeck::View v : {SimpleDeck::View::call, SimpleDeck::View::timer,
                                         SimpleDeck::View::music, SimpleDeck::View::quiet}) {
            if (QGraphicsObject* item = s.deck->item(v)) {
                EXPECT_EQ(item->isVisible() && item->opacity() == 1, v == c.want);
            }
        }
        const QImage image = renderDeck(s.scene, QRectF(QPointF(0, 0), kSimpleDeckPage),
                                        QString::fromLatin1(c.name));
        EXPECT_GT(brightAt(image, QRectF(QPointF(0, 0), kSimpleDeckPage)),
                  200); // something is drawn
    }
}

TEST(SimpleDeck, TurningTheMusicOffShowsTheQuietLine)
{
    Simple s;
    Essentials::setFlag(QStringLiteral("music.on"), true);
    s.deck->setCard(DeckCard::music, false);
    ASSERT_EQ(s.deck->shown(), SimpleDeck::View::music);
    Essentials::setFlag(QStringLiteral("music.on"), false);
    EXPECT_EQ(s.deck->shown(), SimpleDeck::View::quiet);
    // a call shows whatever the music switch says
    s.deck->setCard(DeckCard::call, false);
    EXPECT_EQ(s.deck->shown(), SimpleDeck::View::call);
}

// The deck's ears on a fixed notch 200 pt wide, centred at 320.
struct SimpleDeckEars
{
    DeckModel deck{DeckSources{
        .veiled = [] { return false; },
        .chip = [](const QDateTime&) { return std::optional<DeskEvent>(); },
        .call = [] { return false; },
        .callSince = [] { return std::optional<QDateTime>(); },
        .timers = [] { return QList<DeskTimer>(); },
        .pulse = [](bool, const QDateTime&) { return PulseBlock(PulseHidden{}); },
        .tovoOn = [] { return false; },
        .muted = [] { return false; },
        .mode = [] { return OmbryMode::simple; },
        .now = [] { return kSimpleDeckNow; },
        .zone = [] { return QTimeZone::utc(); },
    }};
    NotchState state;
    NotchMotion motion;
    Ambience ambience;
    QGraphicsScene scene{QRectF(0, 0, 640, 40)};
    DeckEars* ears = nullptr;

    SimpleDeckEars()
    {
        ModeModel::shared().set(OmbryMode::simple);
        state.setNotchSize({200, 32});
        for (const auto key : {NotchMotion::Key::ph, NotchMotion::Key::pw, NotchMotion::Key::pwNear,
                               NotchMotion::Key::c})
            motion.jump(key, 1);
        ears = new DeckEars(
            {.state = &state, .motion = &motion, .ambience = &ambience, .deck = &deck, .mid = 320});
        scene.addItem(ears);
    }
    ~SimpleDeckEars() { ModeModel::shared().set(OmbryMode::full); }
};

TEST(SettingsEarWord, StandsAloneInTheRightEar)
{
    SimpleDeckEars e;
    EXPECT_TRUE(e.ears->words().empty());
    SettingsEarWord* word = e.ears->settingsWord();
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(word->isVisible());
    const QRectF box = word->sceneBoundingRect();
    EXPECT_DOUBLE_EQ(box.left(), 320 + 100 + 10); // from the camera's edge
    EXPECT_DOUBLE_EQ(box.width(), SettingsEarWord::width());
    EXPECT_GE(box.height(), 32); // the ear's whole height
    EXPECT_EQ(word->toolTip(), QStringLiteral("Settings — Simple or Full, and everything else"));

    const QImage image = renderDeck(e.scene, QRectF(0, 0, 640, 40), QStringLiteral("ears-simple"));
    EXPECT_GT(brightAt(image, box, 60), 20);                  // the word and its symbol
    EXPECT_EQ(brightAt(image, QRectF(0, 0, 420, 32), 10), 0); // nothing left of it
    EXPECT_EQ(brightAt(image, QRectF(box.right() + 2, 0, 100, 32), 10), 0);

    int opened = 0;
    SettingsEarWord::onOpen() = [&opened] { ++opened; };
    ModeModel::shared().set(OmbryMode::full);
    EXPECT_FALSE(word->isVisible());
    EXPECT_FALSE(e.ears->words().empty());
    ModeModel::shared().set(OmbryMode::simple);
    EXPECT_TRUE(word->isVisible());
    word->activate();
    EXPECT_EQ(opened, 1);
    SettingsEarWord::onOpen() = nullptr;
}

TEST(SettingsEarWord, ViewGivesItsAccessibleName)
{
    SimpleDeckEars e;
    QGraphicsView view(&e.scene);
    SettingsEarWord::exposeOn(&view);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(face, nullptr);
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface* child = face->child(i);
            child && child->role() == QAccessible::Button)
            found = child;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(QAccessible::Name), QStringLiteral("Settings"));
    EXPECT_EQ(face->indexOfChild(found), face->childCount() - 1);

    int opened = 0;
    SettingsEarWord::onOpen() = [&opened] { ++opened; };
    ASSERT_NE(found->actionInterface(), nullptr);
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, 1);
    SettingsEarWord::onOpen() = nullptr;
}

} // namespace
