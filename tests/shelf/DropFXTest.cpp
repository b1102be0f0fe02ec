#include "shelf/DropFX.h"

#include "TestPrint.h"
#include "fakes/FakeWorkQueue.h"
#include "shelf/Shelf.h"
#include "ui/MT.h"

#include <gtest/gtest.h>

namespace {

QUrl dropFile(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/drop-test/") + name);
}

std::vector<QUrl> files(std::initializer_list<const char*> names)
{
    std::vector<QUrl> out;
    for (const char* n : names)
        out.push_back(dropFile(QString::fromLatin1(n)));
    return out;
}

std::vector<DropFX::Source> urls(std::initializer_list<const char*> names)
{
    std::vector<DropFX::Source> out;
    for (const QUrl& u : files(names))
        out.push_back(DropFX::Source::file(u));
    return out;
}

const QPointF kDrop(420, 120);

// The drop effects on a demo shelf and a queue the test moves; a 185 × 32
// notch with no offset, so tile i's centre lies at x 132 + 98 i.
struct Drop
{
    FakeWorkQueue queue;
    Shelf shelf;
    DropFX fx{&shelf, queue};
    int performs = 0;
    int lands = 0;

    explicit Drop(std::vector<QUrl> items)
        : shelf(std::move(items))
    {
        fx.geometry = [] { return DropFX::Geometry{QSizeF(185, 32), 0}; };
        fx.onPerform = [this] { ++performs; };
        fx.onLand = [this] { ++lands; };
    }
    void hoverGap(int gap) { fx.dragOver(QPointF(132 + 98 * gap - 1, 100), true); }
    // Long enough for every launch, flight and ring.
    void settle() { queue.advance(5); }
};

class DropFXTest : public testing::Test
{
protected:
    void SetUp() override { MT::resetForSelfTest(MT::Temperament::lively, false); }
};

TEST_F(DropFXTest, HeldRoomPushesTilesFromItsIndexAndFreezesTheGap)
{
    Drop d(files({"a", "b", "c"}));
    d.hoverGap(1);
    ASSERT_EQ(d.fx.gap(), 1);
    d.fx.perform(kDrop, urls({"x", "y"}));
    ASSERT_EQ(d.fx.room(), (DropFX::Room{1, 2}));
    EXPECT_EQ(d.fx.gap(), std::nullopt);
    EXPECT_EQ(d.fx.shift(0), 0);
    EXPECT_EQ(d.fx.shift(1), 196);
    EXPECT_EQ(d.fx.shift(4), 196);
    d.hoverGap(3);
    EXPECT_EQ(d.fx.gap(), std::nullopt); // files are on their way
    d.settle();
    EXPECT_EQ(d.fx.room(), std::nullopt);
    EXPECT_EQ(d.fx.shift(1), 0);
}

TEST_F(DropFXTest, AnEmptyDropDoesNothing)
{
    Drop d(files({"a"}));
    d.hoverGap(0);
    d.fx.perform(kDrop, {});
    EXPECT_EQ(d.performs, 0);
    EXPECT_TRUE(d.fx.flights().empty());
    EXPECT_TRUE(d.fx.ripples().empty());
    EXPECT_EQ(d.fx.room(), std::nullopt);
    EXPECT_EQ(d.fx.gap(), 0);
}

TEST_F(DropFXTest, ThreeFilesAtGapOneLandInListOrder)
{
    Drop d(files({"a", "b"}));
    d.hoverGap(1);
    d.fx.perform(kDrop, urls({"x", "y", "z"}));
    EXPECT_EQ(d.performs, 1);
    EXPECT_EQ(d.fx.flights().size(), 3u);
    EXPECT_EQ(d.fx.ripples().size(), 1u);
    // 45 ms apart, each to the next slot, tilting to alternate sides
    d.queue.advance(0.1);
    ASSERT_EQ(d.fx.flights().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DropFX::Flight& f = d.fx.flights()[i];
        EXPECT_TRUE(f.launched);
        EXPECT_EQ(f.target, DropFX::landingPoint(DropFX::shelfRow(d.fx.geometry()), 1 + int(i)));
        EXPECT_EQ(f.sign, i % 2 ? -1 : 1);
    }
    d.settle();
    EXPECT_EQ(d.shelf.items(), files({"a", "x", "y", "z", "b"}));
    EXPECT_EQ(d.lands, 3);
    EXPECT_TRUE(d.fx.flights().empty());
    EXPECT_TRUE(d.fx.ripples().empty());
    EXPECT_EQ(d.fx.room(), std::nullopt);
}

TEST_F(DropFXTest, ADuplicateFliesToItsTileShakesItAndClosesTheRoom)
{
    Drop d(files({"a", "b"}));
    d.fx.perform(kDrop, urls({"b"}));
    d.queue.advance(0);
    ASSERT_EQ(d.fx.flights().size(), 1u);
    EXPECT_TRUE(d.fx.flights()[0].dup);
    EXPECT_EQ(d.fx.room(), std::nullopt); // shrunk at launch
    EXPECT_EQ(d.fx.flights()[0].target, DropFX::landingPoint(DropFX::shelfRow(d.fx.geometry()), 1));
    d.settle();
    EXPECT_EQ(d.shelf.items(), files({"a", "b"}));
    EXPECT_EQ(d.fx.shakes(dropFile("b")), 1);
    EXPECT_EQ(d.lands, 0);
    // the same file twice in one drop: the second finds the first on the shelf
    d.fx.perform(kDrop, urls({"c", "c"}));
    d.settle();
    EXPECT_EQ(d.shelf.items(), files({"a", "b", "c"}));
    EXPECT_EQ(d.fx.shakes(dropFile("c")), 1);
    EXPECT_EQ(d.fx.room(), std::nullopt);
}

TEST_F(DropFXTest, LateFilesLandWhenTheyArriveInTheOrderTheyCome)
{
    Drop d(files({"a"}));
    std::vector<std::function<void(std::optional<QUrl>)>> pending;
    std::vector<QUrl> asked;
    d.fx.loader = [&](const DropFX::Source& s, std::function<void(std::optional<QUrl>)> done) {
        EXPECT_EQ(s.kind, DropFX::Source::Kind::provider);
        asked.push_back(s.url);
        pending.push_back(std::move(done));
    };
    d.fx.perform(
        kDrop, {DropFX::Source::provider(dropFile("x")), DropFX::Source::provider(dropFile("y"))});
    EXPECT_EQ(asked, files({"x", "y"}));
    d.settle();
    // both ghosts are home, waiting for their files
    ASSERT_EQ(d.fx.flights().size(), 2u);
    EXPECT_TRUE(d.fx.flights()[0].arrived && d.fx.flights()[1].arrived);
    EXPECT_EQ(d.fx.room(), (DropFX::Room{1, 2}));
    pending[1](dropFile("y"));
    EXPECT_EQ(d.shelf.items(), files({"a", "y"}));
    EXPECT_EQ(d.fx.room(), (DropFX::Room{2, 1}));
    pending[0](dropFile("x"));
    EXPECT_EQ(d.shelf.items(), files({"a", "y", "x"}));
    EXPECT_EQ(d.lands, 2);
    EXPECT_EQ(d.fx.room(), std::nullopt);
    EXPECT_TRUE(d.fx.flights().empty());
}

TEST_F(DropFXTest, ASourceThatGivesNoFileVanishesAndClosesItsSlot)
{
    Drop d(files({"a"}));
    // the queue's next turn answers: a web URL is no file
    d.fx.perform(kDrop, {DropFX::Source::provider(QUrl(QStringLiteral("https://example.com/x"))),
                         DropFX::Source::provider(dropFile("y"))});
    EXPECT_EQ(d.fx.room(), (DropFX::Room{1, 2}));
    d.queue.advance(0);
    EXPECT_TRUE(d.fx.flights()[0].failed);
    EXPECT_EQ(d.fx.flights()[0].icon.cacheKey(), Shelf::genericIcon().cacheKey());
    d.settle();
    EXPECT_EQ(d.shelf.items(), files({"a", "y"}));
    EXPECT_EQ(d.lands, 1);
    EXPECT_EQ(d.fx.room(), std::nullopt);
    EXPECT_TRUE(d.fx.flights().empty());
}

TEST_F(DropFXTest, StepsOfAGoneModelDoNothing)
{
    FakeWorkQueue queue;
    Shelf shelf(files({"a"}));
    std::function<void(std::optional<QUrl>)> late;
    {
        DropFX fx(&shelf, queue);
        fx.loader = [&late](const DropFX::Source&, auto done) { late = std::move(done); };
        fx.perform(kDrop, {DropFX::Source::provider(dropFile("x"))});
    }
    queue.advance(5);
    late(dropFile("x"));
    EXPECT_EQ(shelf.items(), files({"a"}));
}

TEST_F(DropFXTest, UnderReducedMotionFilesFadeInWithoutFlights)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    Drop d(files({"a", "b"}));
    d.hoverGap(1);
    d.fx.perform(kDrop, urls({"x", "b", "y"}));
    EXPECT_EQ(d.shelf.items(), files({"a", "x", "b", "y"}));
    EXPECT_EQ(d.fx.animation(), MT::anim(MT::dissolve));
    EXPECT_EQ(d.lands, 3); // the refused duplicate lands too
    EXPECT_TRUE(d.fx.flights().empty());
    EXPECT_TRUE(d.fx.ripples().empty());
    EXPECT_EQ(d.fx.room(), std::nullopt);
    EXPECT_EQ(d.fx.shakes(dropFile("b")), 0);
    MT::resetForSelfTest(MT::Temperament::lively, false);
}

TEST_F(DropFXTest, TheGapCountsTileCentresLeftOfThePointer)
{
    Drop d(files({"a", "b", "c", "d", "e", "f"}));
    d.fx.dragOver(QPointF(2000, 100), true);
    EXPECT_EQ(d.fx.gap(), 4); // six or more: never past the fifth slot
    d.fx.dragOver(QPointF(200, 100), false);
    EXPECT_EQ(d.fx.gap(), std::nullopt);
    d.fx.dragOver(QPointF(std::nan(""), 100), true);
    EXPECT_EQ(d.fx.gap(), std::nullopt);
    d.fx.dragOver(QPointF(131, 100), true);
    EXPECT_EQ(d.fx.gap(), 0);
    EXPECT_EQ(d.fx.animation(), MT::anim(MT::shelfShift));
}

} // namespace
