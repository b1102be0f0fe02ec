// Renders the cards of the open notch offscreen into PNG files beside the test
// binary (renders/cards/) and checks a few pixels of each: the coral of End,
// the colours of the tile grid, the chosen tab.
#include "cards/ShortRules.h"
#include "cards/views/AllCard.h"
#include "cards/views/CallCard.h"
#include "cards/views/ClipPane.h"
#include "cards/views/ShelfPane.h"
#include "cards/views/ShortCard.h"
#include "fakes/SceneMouse.h"
#include "ui/NoirKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr double kScale = 2;

QImage render(QGraphicsItem* item, const QString& name)
{
    QGraphicsScene scene;
    scene.setBackgroundBrush(Qt::black);
    scene.addItem(item);
    const QRectF r = item->sceneBoundingRect();
    QImage image(QSize(int(r.width() * kScale), int(r.height() * kScale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    scene.render(&p, QRectF(0, 0, image.width(), image.height()), r);
    p.end();
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/renders/cards");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    scene.removeItem(item);
    return image;
}

QColor at(const QImage& image, const QPointF& point)
{
    return image.pixelColor((point * kScale).toPoint());
}

// Within 3 of 255 on each channel: antialiasing and rounding allowed for.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// How many pixels of a box are lit (not the black ground).
int lit(const QImage& image, const QRectF& box)
{
    int n = 0;
    const QRect r = QRectF(box.topLeft() * kScale, box.size() * kScale).toRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) > 40)
                ++n;
    return n;
}

testing::AssertionResult coralAt(const QImage& image, const QPointF& p)
{
    const QColor c = at(image, p);
    if (near(c, Noir::coral()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "at (" << p.x() << ", " << p.y() << ") " << c.name().toStdString();
}

// A point of the button's fill clear of its symbol and title.
QPointF fillPoint(const QGraphicsItem* button)
{
    const QRectF r = button->sceneBoundingRect();
    return {r.right() - 5, r.center().y()};
}

TEST(CardsRender, AllCardDrawsItsTilesInTheirColours)
{
    struct Case
    {
        const char* name;
        bool call;
        bool tovo;
        int moments;
        QString first; // the first tile of the moment shown
    };
    const Case cases[] = {
        {"all-tovo-off", false, false, 4, "Timer"},
        {"all-tovo-on", false, true, 5, "Timer"},
        {"all-call", true, false, 4, "This call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* card = new AllCard({.callLive = [&] { return c.call; },
                                  .tovoOn = [&] { return c.tovo; },
                                  .tovoRow = [&] { return c.tovo; }},
                                 {464, 100});
        const QImage image = render(card, c.name);
        ASSERT_EQ(int(card->layout().moments.size()), c.moments);
        ASSERT_FALSE(card->layout().tiles.empty());
        EXPECT_EQ(card->layout().tiles.front().first, c.first);
        for (const auto& [item, box] : card->layout().tiles) {
            SCOPED_TRACE(item.toStdString());
            // the tile's corner region, clear of its symbol
            const QPointF p(box.center().x() - AllCard::tileIcon / 2 + 6, box.top() + 17);
            EXPECT_TRUE(near(at(image, p), AllTiles::color(item)))
                << at(image, p).name().toStdString();
            const QRectF name(box.left(), box.top() + AllCard::tileIcon + 3, box.width(),
                              box.height() - AllCard::tileIcon - 3);
            EXPECT_GT(lit(image, name), 10);
        }
        // the last moment's title is drawn: TOVO only with Tovo on
        EXPECT_GT(lit(image, card->layout().moments.back().second), 10);
        delete card;
    }
}

TEST(CardsRender, CallCardsEndIsCoralAndMuteIsNot)
{
    bool muted = false;
    int ended = 0;
    auto* card = new CallCard({.app = [] { return std::optional<QString>("Meet"); },
                               .since = [] { return std::optional<QDateTime>(); },
                               .muted = [&] { return muted; },
                               .mute = [&] { muted = true; },
                               .unmute = [&] { muted = false; },
                               .end = [&] { ++ended; }},
                              {464, 140});
    const QImage image = render(card, QStringLiteral("call-card"));
    EXPECT_TRUE(coralAt(image, fillPoint(card->endButton())));
    EXPECT_FALSE(near(at(image, fillPoint(card->muteButton())), Noir::coral()));
    EXPECT_GT(lit(image, QRectF(0, 30, 464, 24)), 50); // the app's name

    QGraphicsScene scene;
    scene.addItem(card);
    const QPointF mute = card->muteButton()->sceneBoundingRect().center();
    sendMouse(scene, QEvent::GraphicsSceneMousePress, mute);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, mute);
    EXPECT_TRUE(muted);
    EXPECT_EQ(card->muteButton()->spec().title, QStringLiteral("Unmute"));
    const QPointF end = card->endButton()->sceneBoundingRect().center();
    sendMouse(scene, QEvent::GraphicsSceneMousePress, end);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, end);
    EXPECT_EQ(ended, 1);
}

TEST(CardsRender, ShortCardsShowTheirButtons)
{
    for (const ShortMoment m : {ShortMoment::call, ShortMoment::timer}) {
        const bool call = m == ShortMoment::call;
        SCOPED_TRACE(call ? "call" : "timer");
        auto* card = new ShortCard(m, {190, 32}, nullptr, {.face = [call] {
                                       return ShortCard::Face{.title = call ? "Meet" : "Tea",
                                                              .line = "12:40"};
                                   }});
        const QImage image = render(card, call ? "short-call" : "short-timer");
        ASSERT_EQ(card->buttons().size(), call ? 2u : 3u);
        int coral = 0;
        for (const ShortButton* b : card->buttons()) {
            const bool isEnd = b->button().action == NoirAction::end;
            coral += isEnd;
            EXPECT_EQ(bool(coralAt(image, fillPoint(b))), isEnd) << b->button().title.toStdString();
        }
        EXPECT_EQ(coral, call ? 1 : 0);
        // the card's line under the notch holds its words
        EXPECT_GT(lit(image, QRectF(16, 32, 120, ShortRules::lineHeight)), 20);
        delete card;
    }
}

TEST(CardsRender, ShelfPaneBarMarksTheChosenTabAndHintsOnFiles)
{
    ShelfPane pane;
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        pane.setClipboard(clip);
        auto* bar = new ShelfPaneBar(true, 464, &pane);
        const QImage image = render(bar, clip ? "shelf-bar-clipboard" : "shelf-bar-files");
        const QRectF chosen = clip ? bar->clipboardTab() : bar->filesTab();
        const QRectF other = clip ? bar->filesTab() : bar->clipboardTab();
        // the capsule's fill, just inside its rounded end
        const QPointF fillAt(chosen.left() + 14, 6);
        const QPointF bareAt(other.left() + 14, 6);
        EXPECT_GT(qGray(at(image, fillAt).rgb()), 20);
        EXPECT_LT(qGray(at(image, bareAt).rgb()), 8);
        EXPECT_EQ(bar->hintShown(), !clip);
        EXPECT_EQ(lit(image, QRectF(330, 0, 134, 28)) > 20, !clip);
        delete bar;
    }
}

TEST(CardsRender, ShelfPaneBarTabsChooseThePane)
{
    ShelfPane pane;
    QGraphicsScene scene;
    auto* bar = new ShelfPaneBar(false, 464, &pane);
    scene.addItem(bar);
    const QPointF clip = bar->clipboardTab().center();
    sendMouse(scene, QEvent::GraphicsSceneMousePress, clip);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, clip);
    EXPECT_TRUE(pane.clipboard());
    EXPECT_FALSE(bar->hintShown()); // no files: no hint on either tab
}

TEST(CardsRender, ClipPaneShowsOneOfItsThreeTexts)
{
    struct Case
    {
        const char* name;
        bool on;
        bool veiled;
        QStringList today;
        QString want;
    };
    const Case cases[] = {
        {"clip-off", false, false, {}, "Keep a clipboard history"},
        {"clip-veiled", true, true, {"secret"}, "Hidden while the veil is on"},
        {"clip-empty", true, false, {}, "Copy some text: it appears here."},
        {"clip-tiles", true, false, {"first copy", "second"}, ""},
    };
    std::vector<QImage> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pane = new ClipPane({.historyOn = [&] { return c.on; },
                                   .veiled = [&] { return c.veiled; },
                                   .today = [&] { return c.today; }},
                                  {464, 68});
        EXPECT_EQ(pane->message(), c.want);
        const QImage image = render(pane, c.name);
        EXPECT_GT(lit(image, QRectF(0, 0, 464, 68)), 50);
        images.push_back(image);
        delete pane;
    }
    // the tiles row starts at the left; the messages are centred
    EXPECT_GT(lit(images[3], QRectF(0, 0, 40, 56)), 50);
    EXPECT_EQ(lit(images[2], QRectF(0, 0, 40, 68)), 0);
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << i << " " << j;
}

TEST(CardsRender, ClipPaneTapsCopyATileOrOpenTheWindow)
{
    bool on = false;
    bool veiled = false;
    QStringList today{QStringLiteral("first copy"), QStringLiteral("second")};
    int turnedOn = 0;
    int opened = 0;
    QStringList copied;
    ClipPane::openWindow() = [&] { ++opened; };
    QGraphicsScene scene;
    auto* pane = new ClipPane({.historyOn = [&] { return on; },
                               .veiled = [&] { return veiled; },
                               .today = [&] { return today; },
                               .turnOn = [&] { ++turnedOn; },
                               .copy = [&](const QString& text) { copied << text; }},
                              {464, 68});
    scene.addItem(pane);
    const auto tap = [&scene](const QPointF& at) {
        sendMouse(scene, QEvent::GraphicsSceneMousePress, at);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, at);
    };

    tap({232, 34}); // the invitation
    EXPECT_EQ(turnedOn, 1);
    EXPECT_EQ(opened, 0);

    on = true;
    ASSERT_EQ(pane->tiles().size(), 2u);
    tap(pane->tiles()[1].center());
    EXPECT_EQ(copied, QStringList{QStringLiteral("second")});
    const QRectF open = pane->openTile();
    EXPECT_GE(open.left(), pane->tiles()[1].right());
    tap(open.center());
    EXPECT_EQ(opened, 1);
    tap({460, 64}); // between and past the tiles: nothing
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(copied.size(), 1);

    veiled = true; // the line in place of the tiles opens the window too
    EXPECT_TRUE(pane->tiles().empty());
    tap({232, 34});
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(turnedOn, 1);
    ClipPane::openWindow() = nullptr;
}

} // namespace
