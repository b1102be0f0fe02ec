#include "shelf/Shelf.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "history/WeekLog.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

QUrl file(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/shelf-test/") + name);
}

// A file that exists, in the test's own temporary folder.
QString made(const QString& name)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/shelf-made");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// A persisting shelf on a store of the test's own, counting its files.
struct Stored
{
    std::unique_ptr<Defaults> defaults;
    int counted = 0;
    std::unique_ptr<Shelf> shelf;

    explicit Stored(const QVariantMap& initial = {},
                    std::optional<std::vector<QUrl>> demo = std::nullopt)
        : defaults(Defaults::inMemory(initial))
    {
        shelf = std::make_unique<Shelf>(
            demo, Shelf::Backing{.defaults = defaults.get(), .countFile = [this] { ++counted; }});
    }
    QVariant stored() const { return defaults->value(QStringLiteral("shelf")); }
};

TEST(ShelfStore, AStartKeepsVanishedPathsAndStoresNothing)
{
    const QString kept = made(QStringLiteral("kept.txt"));
    const QString folder = QDir::tempPath();
    const QString gone = QStringLiteral("/nonexistent/gone.pdf");
    // a repeated path is shown once
    const QStringList list{kept, gone, folder, kept};
    Stored s({{QStringLiteral("shelf"), list}});
    EXPECT_EQ(s.shelf->items(),
              (std::vector<QUrl>{QUrl::fromLocalFile(kept), QUrl::fromLocalFile(gone),
                                 QUrl::fromLocalFile(folder)}));
    EXPECT_EQ(s.shelf->missing(), QSet<QUrl>{QUrl::fromLocalFile(gone)});
    EXPECT_EQ(s.stored().toStringList(), list);
    EXPECT_TRUE(s.shelf->persists());
}

TEST(ShelfStore, AStoredValueThatIsNoListOfStringsCountsAsEmptyAndStays)
{
    const QString kept = made(QStringLiteral("kept.txt"));
    for (const QVariant& value :
         {QVariant(kept), QVariant(QVariantList{kept, 3}), QVariant(QVariantMap{{kept, 1}})}) {
        Stored s({{QStringLiteral("shelf"), value}});
        EXPECT_TRUE(s.shelf->items().empty());
        EXPECT_EQ(s.stored(), value);
    }
}

TEST(ShelfStore, APersistingShelfStoresAndCountsEachNewFileOnly)
{
    Stored s;
    EXPECT_TRUE(s.shelf->insert(file("a.txt"), 0));
    EXPECT_TRUE(s.shelf->insert(file("b.txt"), 0));
    EXPECT_FALSE(s.shelf->insert(file("a.txt"), 5)); // refused: no store, no count
    EXPECT_EQ(s.counted, 2);
    EXPECT_EQ(s.stored().toStringList(),
              (QStringList{file("b.txt").toLocalFile(), file("a.txt").toLocalFile()}));
    s.shelf->remove(file("b.txt"));
    EXPECT_EQ(s.stored().toStringList(), QStringList{file("a.txt").toLocalFile()});
    EXPECT_EQ(s.counted, 2);
}

TEST(ShelfStore, ADemoShelfNeverWritesNorCountsNorLooksForItsFiles)
{
    Stored s({}, std::vector<QUrl>{file("a.txt")});
    EXPECT_FALSE(s.shelf->persists());
    s.shelf->recheck();
    EXPECT_TRUE(s.shelf->missing().isEmpty());
    EXPECT_TRUE(s.shelf->insert(file("b.txt"), 9));
    s.shelf->remove(file("a.txt"));
    s.shelf->setItems({file("c.txt")});
    EXPECT_FALSE(s.defaults->contains(QStringLiteral("shelf")));
    EXPECT_EQ(s.counted, 0);
}

TEST(ShelfStore, AnEqualAssignmentStoresWithoutNotifying)
{
    Stored s;
    s.shelf->setItems({file("a.txt")});
    int notified = 0;
    QObject::connect(s.shelf.get(), &Shelf::itemsChanged, [&notified] { ++notified; });
    s.defaults->remove(QStringLiteral("shelf"));
    s.shelf->setItems({file("a.txt")});
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(s.stored().toStringList(), QStringList{file("a.txt").toLocalFile()});
}

TEST(ShelfInsert, TheIndexIsClampedToTheShelf)
{
    Shelf shelf(std::vector<QUrl>{file("a"), file("b")});
    EXPECT_TRUE(shelf.insert(file("first"), -3));
    EXPECT_TRUE(shelf.insert(file("last"), 99));
    EXPECT_EQ(shelf.items(),
              (std::vector<QUrl>{file("first"), file("a"), file("b"), file("last")}));
    // a trailing slash makes another URL
    EXPECT_TRUE(shelf.insert(QUrl(file("a").toString() + u'/'), 0));
}

// ---- selection ----

struct SelectCase
{
    const char* name;
    QSet<QString> before;
    std::optional<QString> anchor;
    QString tapped;
    bool command = false;
    bool shift = false;
    QSet<QString> after;
    std::optional<QString> anchorAfter;
};

const SelectCase kSelect[] = {
    {.name = "click_selects_one", .tapped = "b", .after = {"b"}, .anchorAfter = "b"},
    {.name = "shift_click_takes_the_range",
     .before = {"b"},
     .anchor = "b",
     .tapped = "d",
     .shift = true,
     .after = {"b", "c", "d"},
     .anchorAfter = "b"},
    {.name = "shift_range_backwards_replaces_the_selection",
     .before = {"d"},
     .anchor = "c",
     .tapped = "a",
     .shift = true,
     .after = {"a", "b", "c"},
     .anchorAfter = "c"},
    {.name = "command_click_deselects_and_moves_the_anchor",
     .before = {"b", "c", "d"},
     .anchor = "b",
     .tapped = "c",
     .command = true,
     .after = {"b", "d"},
     .anchorAfter = "c"},
    {.name = "command_wins_over_shift",
     .before = {"a"},
     .anchor = "a",
     .tapped = "c",
     .command = true,
     .shift = true,
     .after = {"a", "c"},
     .anchorAfter = "c"},
    {.name = "shift_without_anchor_is_a_plain_click",
     .before = {"a"},
     .tapped = "c",
     .shift = true,
     .after = {"c"},
     .anchorAfter = "c"},
    {.name = "shift_with_a_gone_anchor_is_a_plain_click",
     .before = {"a"},
     .anchor = "zz",
     .tapped = "c",
     .shift = true,
     .after = {"c"},
     .anchorAfter = "c"},
    {.name = "click_on_the_only_selected_clears", .before = {"b"}, .anchor = "b", .tapped = "b"},
    {.name = "click_on_one_of_several_keeps_it_alone",
     .before = {"a", "b"},
     .anchor = "a",
     .tapped = "b",
     .after = {"b"},
     .anchorAfter = "b"},
};

TEST(ShelfRules, Select)
{
    const std::vector<QUrl> items{file("a"), file("b"), file("c"), file("d")};
    const auto urls = [](const QSet<QString>& names) {
        QSet<QUrl> out;
        for (const QString& n : names)
            out.insert(file(n));
        return out;
    };
    const auto url = [](const std::optional<QString>& n) {
        return n ? std::optional<QUrl>(file(*n)) : std::nullopt;
    };
    for (const SelectCase& c : kSelect) {
        SCOPED_TRACE(c.name);
        const ShelfRules::Selection got = ShelfRules::select(items, {urls(c.before), url(c.anchor)},
                                                             {file(c.tapped), c.command, c.shift});
        EXPECT_EQ(got.selected, urls(c.after));
        EXPECT_EQ(got.anchor, url(c.anchorAfter));
    }
}

TEST(ShelfSelection, TargetsFollowShelfOrderAndEditsKeepTheSelection)
{
    Shelf shelf(std::vector<QUrl>{file("a"), file("b"), file("c"), file("d")});
    shelf.select(file("d"), false, false);
    shelf.select(file("a"), true, false);
    shelf.select(file("b"), true, false);
    EXPECT_EQ(shelf.targets(file("d")), (std::vector<QUrl>{file("a"), file("b"), file("d")}));
    EXPECT_EQ(shelf.targets(file("c")), std::vector<QUrl>{file("c")});

    shelf.replace(file("b"), file("b2"));
    EXPECT_EQ(shelf.items()[1], file("b2"));
    EXPECT_TRUE(shelf.selection().contains(file("b2")));
    EXPECT_EQ(shelf.anchor(), file("b2"));
    shelf.replace(file("c"), file("a")); // the new name is taken: nothing happens
    EXPECT_EQ(shelf.items()[2], file("c"));

    shelf.remove(file("b2"));
    EXPECT_FALSE(shelf.selection().contains(file("b2")));
    // the anchor's tile is gone: a shift-click acts as a plain click
    shelf.select(file("d"), false, true);
    EXPECT_EQ(shelf.selection(), QSet<QUrl>{file("d")});
}

TEST(ShelfIcons, EveryFileHasAnIconOrTheDrawnSymbolAndTheCacheHolds)
{
    Shelf shelf(std::vector<QUrl>{});
    const QUrl text = QUrl::fromLocalFile(made(QStringLiteral("notes.txt")));
    const QIcon icon = shelf.icon(text);
    EXPECT_EQ(shelf.icon(text).cacheKey(), icon.cacheKey());
    // whether the theme has it or the symbol stands in, something is drawn
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    for (const QIcon& i : {icon, QIcon()}) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        Shelf::paintIcon(&p, i, QRectF(0, 0, 40, 40), false);
        p.end();
        int opaque = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 20);
    }
}

TEST(WeekLog, ACountInANewWeekStartsAFreshSummary)
{
    auto defaults = Defaults::inMemory();
    QDateTime now(QDate(2026, 10, 7), QTime(12, 0)); // a Wednesday
    WeekLog log(defaults.get(), [&now] { return now; });
    log.shelfFile();
    log.shelfFile();
    WeekStats two = WeekStats::fresh(QDate(2026, 10, 5).startOfDay());
    two.shelfFiles = 2;
    EXPECT_EQ(log.stats(), two);
    now = QDateTime(QDate(2026, 10, 12), QTime(9, 0)); // the next Monday
    EXPECT_EQ(log.current().shelfFiles, 0);
    log.shelfFile();
    WeekStats one = WeekStats::fresh(QDate(2026, 10, 12).startOfDay());
    one.shelfFiles = 1;
    EXPECT_EQ(log.stats(), one);
}

} // namespace
