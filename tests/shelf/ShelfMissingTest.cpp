// Shelf entries whose file is not there at start, as with a drive that is not
// mounted yet: kept, shown dimmed, refused, and working again once found.
#include "../support/Until.h"
#include "ProcessSpy.h"
#include "ShelfPillCatch.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "pills/TovoPills.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfMenu.h"
#include "shelf/ShelfOut.h"
#include "shelf/ShelfView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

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
        QFile f(here.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("here");
        f.close();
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
