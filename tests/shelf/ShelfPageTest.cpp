// The shelf page and its tiles, offscreen: what the page shows for the
// shelf's files, how the row parts, swells and clears, and how a tile takes
// clicks. Renders land in renders/ beside the test binary for a look by eye.
#include "cards/views/ShelfPane.h"
#include "fakes/FakeWorkQueue.h"
#include "notch/GestureBridge.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfView.h"
#include "shelf/views/DropZone.h"
#include "shelf/views/MoreChip.h"
#include "ui/MT.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWait = 5000; // ms; animations settle in well under a second

// Waits until `value` reads `want`, for at most kWait.
template <typename F> bool settles(F value, double want)
{
    return QTest::qWaitFor([&] { return std::abs(value() - want) < 1e-9; }, kWait);
}

QUrl file(int i, const char* ext = "pdf")
{
    return QUrl::fromLocalFile(
        QStringLiteral("/tmp/page/file%1.%2").arg(i).arg(QLatin1String(ext)));
}

std::vector<QUrl> files(int n)
{
    std::vector<QUrl> out;
    for (int i = 0; i < n; ++i)
        out.push_back(file(i));
    return out;
}

class ShelfPage : public testing::Test
{
protected:
    void SetUp() override { MT::resetForSelfTest(MT::Temperament::lively, false); }
    void TearDown() override { MT::resetForSelfTest(MT::Temperament::lively, false); }

    void make(int count)
    {
        shelf = std::make_unique<Shelf>(files(count));
        fx = std::make_unique<DropFX>(shelf.get(), queue);
        const ShelfView::Pane parts{
            .bar = [this](QGraphicsItem* parent, double width, bool hasFiles) -> QGraphicsObject* {
                return new ShelfPaneBar(hasFiles, width, &pane, parent);
            },
            .clipboard = [this] { return pane.clipboard(); },
        };
        view = new ShelfView({.shelf = shelf.get(),
                              .fx = fx.get(),
                              .bridge = &bridge,
                              .pane = parts,
                              .queue = &queue},
                             QSizeF(464, 100));
        QObject::connect(&pane, &ShelfPane::clipboardChanged, view, &ShelfView::paneChanged);
        scene.addItem(view);
    }

    // The page at scale 2 on the notch's black, saved as renders/shelf-<name>.png.
    QImage render(const QString& name)
    {
        QImage image(928, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(0, 0, 928, 200), QRectF(0, 0, 464, 100));
        p.end();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QStringLiteral("/shelf-") + name + QStringLiteral(".png")));
        return image;
    }

    // A tile's x in the strip, where the drop effects move it.
    double tileX(int i) const
    {
        return view->tiles()[size_t(i)]->mapToItem(view->strip(), QPointF()).x();
    }

    // A click on a tile, its modifiers as the event carries them.
    void click(ShelfItem* tile, Qt::KeyboardModifiers keys)
    {
        for (const QEvent::Type type :
             {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
            QGraphicsSceneMouseEvent e(type);
            e.setButton(Qt::LeftButton);
            e.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
            e.setModifiers(keys);
            e.setPos({40, 30});
            scene.sendEvent(tile, &e);
        }
    }

    FakeWorkQueue queue;
    GestureBridge bridge;
    ShelfPane pane;
    QGraphicsScene scene;
    std::unique_ptr<Shelf> shelf;
    std::unique_ptr<DropFX> fx;
    ShelfView* view = nullptr; // the scene's
};

// The brightest pixel along the zone's left border, 0…255.
int borderInk(const QImage& image)
{
    int most = 0;
    for (int y = 70; y < 190; ++y)
        most = std::max(most, qGray(image.pixel(1, y)));
    return most;
}

TEST_F(ShelfPage, AnEmptyShelfInvitesADropAndBrightensWhileADragIsOver)
{
    make(0);
    EXPECT_EQ(view->content(), ShelfView::Content::dropZone);
    EXPECT_EQ(view->zone()->glow(), 0);
    const int resting = borderInk(render(QStringLiteral("zone-glow-0")));

    view->setTargeted(true);
    ASSERT_TRUE(settles([&] { return double(view->zone()->glow()); }, 1.0));
    const int lit = borderInk(render(QStringLiteral("zone-glow-1")));
    EXPECT_GT(resting, 20); // the dashes show at rest
    EXPECT_GT(lit, resting * 2);
}

struct RowCase
{
    const char* name;
    int files;
    int tiles;
    std::optional<QString> chip;
};

TEST_F(ShelfPage, TheRowShowsFourTilesAndTheRestBehindTheChip)
{
    const RowCase cases[] = {{"four", 4, 4, std::nullopt},
                             {"five", 5, 4, QStringLiteral("+1")},
                             {"six", 6, 4, QStringLiteral("+2")},
                             {"forty", 40, 4, QStringLiteral("+36")}};
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (view)
            delete view;
        make(c.files);
        EXPECT_EQ(view->content(), ShelfView::Content::row);
        EXPECT_EQ(view->tileCount(), c.tiles);
        ASSERT_EQ(view->chip() != nullptr, c.chip.has_value());
        if (c.chip) {
            EXPECT_EQ(MoreChip::label(view->chip()->count()), *c.chip);
            // the chip takes the strip's last 42 pt, whole, before "Clear shelf"
            const QRectF chip =
                view->chip()->mapRectToItem(view->strip(), view->chip()->boundingRect());
            EXPECT_EQ(chip, QRectF(392, 0, 42, 68));
        }
        if (c.files <= 6)
            render(QString::fromLatin1(c.name) + QStringLiteral("-files"));
    }
}

TEST_F(ShelfPage, TheRowGrowsAndShrinksWithTheShelf)
{
    make(4);
    ASSERT_EQ(view->chip(), nullptr);
    shelf->insert(file(99), 0);
    shelf->insert(file(98), 5);
    EXPECT_EQ(view->tileCount(), 4);
    ASSERT_NE(view->chip(), nullptr);
    EXPECT_EQ(view->chip()->count(), 2);
    EXPECT_EQ(view->tiles().front()->url(), file(99));
    shelf->remove(file(99));
    shelf->remove(file(98));
    EXPECT_EQ(view->chip(), nullptr);
    EXPECT_EQ(view->tileCount(), 4);
    while (!shelf->items().empty())
        shelf->remove(shelf->items().front());
    EXPECT_EQ(view->content(), ShelfView::Content::dropZone);
}

TEST_F(ShelfPage, AGapOpensWhereTheDragHovers)
{
    make(4);
    fx->geometry = [] { return DropFX::Geometry{}; };
    // between the centres of tiles 1 and 2 of the row at x 88 in the panel
    fx->dragOver(QPointF(88 + 170, 100), true);
    ASSERT_EQ(fx->gap(), 2);
    ASSERT_TRUE(settles([&] { return double(tileX(3)); }, 3 * 98.0 + 22));
    ASSERT_TRUE(settles([&] { return double(tileX(0)); }, -22.0));
    EXPECT_EQ(tileX(1), 98 - 22);
    EXPECT_EQ(tileX(2), 2 * 98 + 22);
    render(QStringLiteral("gap-at-2"));
    fx->dragOver(std::nullopt, false);
    ASSERT_TRUE(settles([&] { return double(tileX(2)); }, 2 * 98.0));
}

TEST_F(ShelfPage, ASelectedTileTakesTheHighlight)
{
    make(3);
    const QColor plain = render(QStringLiteral("unselected")).pixelColor(2 * (98 + 6), 2 * 60);
    shelf->select(file(1), false, false);
    const QImage image = render(QStringLiteral("selected"));
    const QColor picked = image.pixelColor(2 * (98 + 6), 2 * 60);
    const QColor other = image.pixelColor(2 * 6, 2 * 60);
    EXPECT_EQ(other, plain);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // toward the highlight from the neutral plate
    const auto toward = [&](int from, int to, int want) {
        return std::abs(to - want) < std::abs(from - want) || from == want;
    };
    EXPECT_NE(picked, plain);
    EXPECT_TRUE(toward(plain.red(), picked.red(), highlight.red()));
    EXPECT_TRUE(toward(plain.blue(), picked.blue(), highlight.blue()));
}

TEST_F(ShelfPage, TheTileUnderThePointerSwellsAndItsNeighboursStay)
{
    make(4);
    view->hoverStrip(98 + 44); // over tile 1's centre
    EXPECT_EQ(fx->hoverX(), 98 + 44);
    const auto tiles = view->tiles();
    ASSERT_TRUE(settles([&] { return double(tiles[1]->magShown()); }, 1.14));
    EXPECT_EQ(tiles[0]->magShown(), 1);
    EXPECT_EQ(tiles[2]->magShown(), 1);
    EXPECT_GT(tiles[1]->zValue(), tiles[0]->zValue());
    render(QStringLiteral("swollen"));

    view->hoverStrip(98 + 44 + 45);
    ASSERT_TRUE(settles([&] { return double(tiles[1]->magShown()); }, 1.07));
    EXPECT_NEAR(tiles[2]->magTarget(), 1.0507, 1e-3); // 53 pt away

    // a locked hover is the demo's: the page neither writes nor clears it
    fx->hoverLocked = true;
    view->hoverStrip(10);
    view->hoverStrip(std::nullopt);
    EXPECT_EQ(fx->hoverX(), 98 + 44 + 45);
    fx->hoverLocked = false;
    view->hoverStrip(std::nullopt);
    EXPECT_EQ(fx->hoverX(), std::nullopt);
    ASSERT_TRUE(settles([&] { return double(tiles[1]->magShown()); }, 1.0));
}

TEST_F(ShelfPage, UnderReducedMotionNoTileSwells)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    make(3);
    fx->setHoverX(98 + 44);
    for (ShelfItem* tile : view->tiles())
        EXPECT_EQ(tile->magTarget(), 1);
}

TEST_F(ShelfPage, TheClipboardTabGivesWayToAFileDrag)
{
    make(2);
    pane.setClipboard(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->content() == ShelfView::Content::clipboard; }, kWait));
    view->setTargeted(true);
    EXPECT_EQ(view->content(), ShelfView::Content::row);
    view->setTargeted(false);
    EXPECT_EQ(view->content(), ShelfView::Content::clipboard);
    EXPECT_TRUE(ShelfView::showsClipboard(true, false, false));
    EXPECT_FALSE(ShelfView::showsClipboard(true, false, true)); // files still flying
}

TEST_F(ShelfPage, ClearShelfTakesTheFilesOffOneByOne)
{
    make(4);
    view->sweep();
    EXPECT_EQ(shelf->items().size(), 3u);
    shelf->insert(file(50), 3); // dropped during the sweep: it stays
    queue.advance(0.029);
    EXPECT_EQ(shelf->items().size(), 4u);
    queue.advance(0.002);
    EXPECT_EQ(shelf->items().size(), 3u);
    queue.advance(0.1);
    EXPECT_EQ(shelf->items(), std::vector<QUrl>{file(50)});
    delete view; // a sweep runs on even when the page closes
    view = nullptr;
    make(0);
    shelf->insert(file(1), 0);
    shelf->insert(file(2), 1);
    view->sweep();
    delete view;
    view = nullptr;
    queue.advance(1);
    EXPECT_TRUE(shelf->items().empty());
}

TEST_F(ShelfPage, TheChipUnfurlsTheTallGrid)
{
    make(7);
    int unfurled = 0;
    bridge.onUnfurl = [&] { ++unfurled; };
    for (const QEvent::Type type :
         {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent e(type);
        e.setButton(Qt::LeftButton);
        e.setPos({40, 30});
        scene.sendEvent(view->chip(), &e);
    }
    EXPECT_EQ(unfurled, 1);
}

TEST_F(ShelfPage, CtrlAndShiftClicksSelectAsTheShelfRuleSays)
{
    make(4);
    const auto tiles = view->tiles();
    click(tiles[1], Qt::NoModifier);
    click(tiles[3], Qt::ShiftModifier);
    EXPECT_EQ(shelf->selection(), (QSet<QUrl>{file(1), file(2), file(3)}));
    click(tiles[2], Qt::ControlModifier);
    EXPECT_EQ(shelf->selection(), (QSet<QUrl>{file(1), file(3)}));
}

TEST_F(ShelfPage, ADuplicateDropShakesItsTile)
{
    make(2);
    fx->geometry = [] { return DropFX::Geometry{}; };
    const double before = view->tiles()[1]->x();
    fx->perform(QPointF(300, 100), {DropFX::Source::file(file(1))});
    queue.advance(2);
    EXPECT_EQ(fx->shakes(file(1)), 1);
    EXPECT_EQ(view->tiles()[1]->shakeCount(), 1);
    EXPECT_EQ(view->tiles()[0]->shakeCount(), 0);
    EXPECT_EQ(view->tiles()[1]->x(), before); // the layout's place stays
}

} // namespace
