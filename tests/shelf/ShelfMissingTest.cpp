// Shelf entries whose file is not there at start, as with a drive that is not
// mounted yet, or goes while the shelf shows: kept, shown dimmed, refused
// where the user looks, and working again once found.
#include "../support/Until.h"
#include "ProcessSpy.h"
#include "ShelfPillCatch.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "cards/views/ShelfPane.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfMenu.h"
#include "shelf/ShelfOut.h"
#include "shelf/ShelfView.h"
#include "shelf/views/ShelfGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// All the alpha a tile puts down: its plate, icon and name.
qint64 inkOf(ShelfItem& tile)
{
    QImage image(int(ShelfItem::width), int(ShelfItem::height),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    tile.paint(&p, nullptr, nullptr);
    p.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y));
    return ink;
}

class ShelfMissing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeHere();
        // written by hand, not in the store's own layout: any rewrite shows
        const QByteArray text = "{ \"other\": 1,\n  \"shelf\": [ \"" + here.toLocalFile().toUtf8() +
                                "\", \"" + gone.toLocalFile().toUtf8() + "\" ] }\n";
        writeSettings(text);
        QDir(ShelfOut::root()).removeRecursively();
        catchShelfPills([this](const PowerPill& pill) {
            pills << pill.title + QStringLiteral(" / ") + pill.line;
        });
    }
    void TearDown() override
    {
        TovoPills::shared().notchOpen = [] { return false; };
        TovoPills::shared().onShow = nullptr;
        TovoPills::shared().clearForTest();
    }

    void writeSettings(const QByteArray& text)
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray settingsBytes() const
    {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString settingsPath() const { return dir.path() + QStringLiteral("/settings.json"); }

    // A start of the program: the settings read from their file, the shelf made from them.
    void start()
    {
        shelf.reset();
        settings = Defaults::openFile(settingsPath());
        shelf = std::make_unique<Shelf>(
            std::nullopt,
            Shelf::Backing{.defaults = settings.get(), .countFile = [this] { ++counted; }});
    }
    // The drive is mounted: the file is back.
    void mount()
    {
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/drive")));
        QFile f(gone.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("report");
    }
    void writeHere()
    {
        QFile f(here.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("here");
    }
    QAction* entry(QMenu& menu, const QString& title) const
    {
        for (QAction* a : menu.actions())
            if (a->text() == title)
                return a;
        return nullptr;
    }

    QTemporaryDir dir;
    const QUrl here = QUrl::fromLocalFile(dir.path() + QStringLiteral("/here.txt"));
    // on a drive that is not mounted: its folder is not there either
    const QUrl gone = QUrl::fromLocalFile(dir.path() + QStringLiteral("/drive/report.txt"));
    std::unique_ptr<Defaults> settings;
    std::unique_ptr<Shelf> shelf;
    int counted = 0;
    QStringList pills;
};

const QString kCannotBeFound = QStringLiteral("report.txt / The file cannot be found.");

TEST_F(ShelfMissing, RestartsKeepTheEntryAndLeaveTheSettingsFileAsItWas)
{
    const QByteArray before = settingsBytes();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start();
        EXPECT_EQ(shelf->items(), (std::vector<QUrl>{here, gone}));
        EXPECT_EQ(shelf->missing(), QSet<QUrl>{gone});
        shelf->recheck(); // the shelf is shown before the drive is mounted
        EXPECT_TRUE(shelf->isMissing(gone));
        EXPECT_EQ(settingsBytes(), before);
    }
    EXPECT_EQ(settings->array(QStringLiteral("shelf")),
              (QVariantList{here.toLocalFile(), gone.toLocalFile()}));
    EXPECT_EQ(counted, 0);
    EXPECT_TRUE(pills.isEmpty());
}

TEST_F(ShelfMissing, ItsActionsAreRefusedUntilItsFileIsBack)
{
    start();
    const QByteArray before = settingsBytes();
    ShelfItem tile(gone, shelf.get());
    ASSERT_TRUE(tile.missing());
    EXPECT_TRUE(tile.toolTip().endsWith(QStringLiteral("\nThe file cannot be found.")));
    const qint64 dimmed = inkOf(tile);

    // every entry but removal answers with the sentence and does nothing
    const int processes = ProcessSpy::made();
    QStringList tried;
    std::unique_ptr<QMenu> menu(ShelfMenu::build(gone, shelf.get(), true));
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->text() == QStringLiteral("Remove from Shelf"))
            continue;
        tried << a->text();
        a->trigger();
    }
    EXPECT_EQ(tried, (QStringList{"Open", "Quick Look", "Show in Files", "Rename…",
                                  "Send to a Nearby Computer", "Compress", "File into Tovo…"}));
    QGraphicsScene scene;
    scene.addItem(&tile);
    QGraphicsSceneMouseEvent twice(QEvent::GraphicsSceneMouseDoubleClick);
    twice.setButton(Qt::LeftButton);
    twice.setPos({40, 30});
    scene.sendEvent(&tile, &twice);
    scene.removeItem(&tile);
    EXPECT_EQ(pills, QStringList(qsizetype(tried.size() + 1), kCannotBeFound));
    EXPECT_EQ(ProcessSpy::made(), processes);
    EXPECT_EQ(shelf->items(), (std::vector<QUrl>{here, gone}));
    EXPECT_EQ(settingsBytes(), before);

    // the drive is mounted: using the entry finds the file, and the action runs
    mount();
    pills.clear();
    menu.reset(ShelfMenu::build(gone, shelf.get(), false));
    EXPECT_FALSE(tile.missing());
    EXPECT_GT(inkOf(tile), dimmed);
    EXPECT_EQ(tile.toolTip(), gone.toLocalFile());
    QAction* compress = entry(*menu, QStringLiteral("Compress"));
    ASSERT_TRUE(compress);
    compress->trigger();
    ASSERT_TRUE(until([this] { return !pills.isEmpty(); }, 120'000));
    EXPECT_EQ(pills, QStringList{QStringLiteral("Compressed / report.zip · on the shelf")});
    EXPECT_EQ(settings->array(QStringLiteral("shelf"))->size(), 3);
}

TEST_F(ShelfMissing, TheShownShelfLooksAgainAndRemovalAlwaysWorks)
{
    start();
    int told = 0;
    QObject::connect(shelf.get(), &Shelf::missingChanged, [&told] { ++told; });
    mount();
    {
        ShelfView page({.shelf = shelf.get()}, QSizeF(464, 100));
        EXPECT_TRUE(shelf->missing().isEmpty());
        EXPECT_EQ(told, 1);
    }

    // a file gone while the program runs stays on the shelf, dimmed once shown
    ASSERT_TRUE(QFile::remove(here.toLocalFile()));
    const QByteArray before = settingsBytes();
    {
        ShelfView page({.shelf = shelf.get()}, QSizeF(464, 100));
        EXPECT_EQ(shelf->missing(), QSet<QUrl>{here});
    }
    EXPECT_EQ(settingsBytes(), before);

    std::unique_ptr<QMenu> menu(ShelfMenu::build(here, shelf.get(), false));
    QAction* remove = entry(*menu, QStringLiteral("Remove from Shelf"));
    ASSERT_TRUE(remove);
    remove->trigger();
    EXPECT_TRUE(pills.isEmpty());
    EXPECT_EQ(shelf->items(), std::vector<QUrl>{gone});
    EXPECT_TRUE(shelf->missing().isEmpty());
    EXPECT_EQ(settings->array(QStringLiteral("shelf")), QVariantList{gone.toLocalFile()});
}

} // namespace

namespace {

constexpr int kFolderNews = 5000; // ms; the folder's news comes at once, this only bounds the wait

TEST_F(ShelfMissing, AFileThatGoesWhileTheShelfShowsDimsWithoutAnotherLook)
{
    start();
    mount();
    ShelfView page({.shelf = shelf.get()}, QSizeF(464, 100));
    ShelfGrid grid(shelf.get(), nullptr);
    ASSERT_TRUE(shelf->missing().isEmpty());
    ASSERT_EQ(page.tiles().size(), 2u);
    ASSERT_EQ(grid.tiles().size(), 2u);
    ShelfItem* tile = page.tiles()[0];
    ShelfItem* inGrid = grid.tiles()[0];
    const qint64 plain = inkOf(*tile);

    ASSERT_TRUE(QFile::remove(here.toLocalFile()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->missing() && inGrid->missing(); }, kFolderNews));
    EXPECT_LT(inkOf(*tile), plain);
    EXPECT_EQ(shelf->missing(), QSet<QUrl>{here});

    // put back: it brightens the same way
    writeHere();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->missing(); }, kFolderNews));
    EXPECT_EQ(inkOf(*tile), plain);

    // the drive goes, folder and all
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/drive")).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shelf->isMissing(gone); }, kFolderNews));
    EXPECT_TRUE(page.tiles()[1]->missing());
    EXPECT_FALSE(tile->missing());
}

TEST_F(ShelfMissing, InTheOpenNotchARefusalIsSaidOnThePageAtOnce)
{
    start();
    FakeWorkQueue queue;
    ShelfPane pane;
    ShelfPaneBar* bar = nullptr;
    const ShelfView::Pane parts{
        .bar = [&](QGraphicsItem* parent, double width, bool hasFiles) -> QGraphicsObject* {
            bar = new ShelfPaneBar(hasFiles, width, &pane, parent);
            return bar;
        },
        .note =
            [](QGraphicsObject* on, const QString& subject, const QString& line) {
                qobject_cast<ShelfPaneBar*>(on)->setNote(subject, line);
            },
    };
    ShelfView page({.shelf = shelf.get(), .pane = parts, .queue = &queue}, QSizeF(464, 100));
    ASSERT_NE(bar, nullptr);
    const auto open = [this] {
        std::unique_ptr<QMenu> menu(ShelfMenu::build(gone, shelf.get(), false));
        QAction* action = entry(*menu, QStringLiteral("Open"));
        ASSERT_TRUE(action);
        action->trigger();
    };

    TovoPills::shared().notchOpen = [] { return true; };
    open();
    EXPECT_EQ(bar->note(), kCannotBeFound.section(QStringLiteral(" / "), 0, 0) +
                               QStringLiteral(" · The file cannot be found."));
    EXPECT_FALSE(bar->hintShown());
    // said where it was seen: no pill waits to say it again once the notch closes
    EXPECT_TRUE(pills.isEmpty());
    queue.advance(ShelfView::noteSeconds);
    EXPECT_EQ(bar->note(), QString());
    EXPECT_TRUE(bar->hintShown());

    // with the notch closed, the pill says it
    TovoPills::shared().notchOpen = [] { return false; };
    open();
    EXPECT_EQ(bar->note(), QString());
    EXPECT_EQ(pills, QStringList{kCannotBeFound});
}

} // namespace
