// The shelf in the whole open notch, offscreen, at the counts where its row
// changes and at the lowest and the usual drawn notch: everything it shows
// keeps within the page, the panel and the other parts. Pictures land in
// renders/shelf-fit/ beside the test binary for a look by eye.
#include "../support/Render.h"
#include "NotchScene.h"
#include "cards/views/ShelfPane.h"
#include "deck/DeckEars.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/views/TallLayer.h"
#include "notch/GestureBridge.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "notch/ShellGeometry.h"
#include "pills/TovoPills.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfView.h"
#include "shelf/views/MoreChip.h"
#include "shelf/views/ShelfGrid.h"
#include "shell/NotchRootView.h"
#include "shell/views/ExpandedView.h"
#include "ui/ViewKit.h"

#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using Key = NotchMotion::Key;

constexpr int kWait = 5000; // ms; the ears are measured once the panel shows

struct FitCase
{
    int files = 0;
    bool tall = false;
    double notchH = 32;
};

std::string caseName(const FitCase& c)
{
    return std::to_string(c.files) + (c.tall ? "-tall-" : "-open-") + std::to_string(int(c.notchH));
}

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << caseName(c);
}

std::string show(const QRectF& r)
{
    return QStringLiteral("(%1, %2 %3 × %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// The open notch on the shelf tab, `files` on a shelf that looks for nothing.
struct ShelfNotch : NotchScene
{
    explicit ShelfNotch(const FitCase& c)
        : NotchScene(files(c.files), false)
    {
        state.setNotchSize(QSizeF(190, c.notchH));
        state.setExpanded(true);
        state.setTab(NotchState::Tab::shelf);
        const std::initializer_list<std::pair<Key, double>> open = {
            {Key::ph, 1}, {Key::pw, 1},   {Key::pwNear, 1},
            {Key::c, 1},  {Key::page, 1}, {Key::tall, c.tall ? 1 : 0}};
        for (const auto& [k, v] : open)
            motion.jump(k, v);
    }

    static std::vector<QUrl> files(int n)
    {
        std::vector<QUrl> out;
        for (int i = 0; i < n; ++i)
            out.push_back(QUrl::fromLocalFile(
                QDir::temp().filePath(QStringLiteral("fit/Report %1.pdf").arg(i))));
        return out;
    }

    template <typename T> T* find() const
    {
        for (QGraphicsItem* item : scene.items())
            if (auto* found = dynamic_cast<T*>(item))
                return found;
        return nullptr;
    }
    template <typename T> std::vector<T*> all() const
    {
        std::vector<T*> out;
        for (QGraphicsItem* item : scene.items())
            if (auto* found = dynamic_cast<T*>(item))
                out.push_back(found);
        return out;
    }

    // The outline as drawn, less its shoulders: where the panel's black is.
    QRectF panel() const
    {
        const ShellGeometry g = ShellGeometry::compute(motion, state.notchSize(), false, false);
        return {320 + g.offsetX - g.width / 2 + g.topRadius, 0, g.width - 2 * g.topRadius,
                g.height};
    }

    QImage render() const
    {
        QImage image(QSize(640, 384) * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(58, 63, 75));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const_cast<QGraphicsScene&>(scene).render(&p, QRectF(0, 0, 1280, 768), kNotchFrame);
        return image;
    }
};

QRectF sceneRect(const QGraphicsItem* item)
{
    return item->mapRectToScene(item->boundingRect());
}

bool shows(const QGraphicsItem* item)
{
    return item && item->isVisible() && item->effectiveOpacity() > 0.01;
}

// `inner` lies within `outer`, to a hair.
bool within(const QRectF& inner, const QRectF& outer)
{
    return outer.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(inner);
}

// Overlap of more than a hair: two rectangles that only touch do not overlap.
bool overlap(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    return both.width() > 1e-6 && both.height() > 1e-6;
}

std::vector<FitCase> fitCases()
{
    std::vector<FitCase> out;
    for (const double notchH : {24.0, 32.0})
        for (const bool tall : {false, true})
            for (const int files : {0, 1, 9, 16, 17, 40})
                out.push_back({.files = files, .tall = tall, .notchH = notchH});
    return out;
}

class ShelfFit : public testing::TestWithParam<FitCase>
{
};

TEST_P(ShelfFit, KeepsWithinThePanelAndClearOfItself)
{
    const FitCase& c = GetParam();
    ShelfNotch n(c);
    auto* expanded = n.find<ExpandedView>();
    ASSERT_NE(expanded, nullptr);
    auto* page = n.find<ShelfView>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !expanded->ears()->words().empty(); }, kWait));
    keepRender(n.render(), QStringLiteral("shelf-fit/") + QString::fromStdString(caseName(c)));

    const QRectF panel = n.panel();
    const QRectF pageRect = sceneRect(page);
    SCOPED_TRACE(testing::Message() << "panel " << show(panel) << ", page " << show(pageRect));
    ASSERT_TRUE(within(pageRect, panel));

    // the tab row: the notch's words above, the shelf pane's bar under them
    const std::vector<DeckWordItem*> words = expanded->ears()->words();
    ASSERT_EQ(words.size(), 4u);
    QRectF badge;
    for (const DeckWordItem* word : words) {
        const QRectF plate = word->mapRectToScene(word->plateRect());
        SCOPED_TRACE(testing::Message() << "word " << show(plate));
        EXPECT_TRUE(shows(word));
        EXPECT_GT(word->effectiveOpacity(), 0.99);
        EXPECT_TRUE(HitGate::open(word));
        EXPECT_TRUE(within(plate, panel));
        if (!word->badgeRect().isEmpty())
            badge = word->mapRectToScene(word->badgeRect());
    }
    EXPECT_EQ(badge.isEmpty(), c.files == 0);
    SCOPED_TRACE(testing::Message() << "badge " << show(badge));
    if (!badge.isEmpty()) {
        EXPECT_TRUE(within(badge, panel));
    }
    auto* bar = n.find<ShelfPaneBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(shows(bar));
    EXPECT_GT(bar->effectiveOpacity(), 0.99);
    EXPECT_TRUE(within(sceneRect(bar), pageRect));
    for (const DeckWordItem* word : words)
        EXPECT_FALSE(overlap(word->mapRectToScene(word->plateRect()), sceneRect(bar)));

    if (!c.tall) {
        // the row: its tiles, the chip and "Clear shelf", side by side in the page
        const std::vector<ShelfItem*> tiles = page->tiles();
        EXPECT_EQ(int(tiles.size()), std::min(c.files, 4));
        std::vector<QRectF> parts;
        for (const ShelfItem* tile : tiles)
            parts.push_back(sceneRect(tile));
        if (c.files >= 5) {
            ASSERT_NE(page->chip(), nullptr);
            EXPECT_EQ(page->chip()->count(), c.files - 4);
            EXPECT_TRUE(shows(page->chip()));
            parts.push_back(sceneRect(page->chip()));
        } else {
            EXPECT_EQ(page->chip(), nullptr);
        }
        if (c.files > 0) {
            EXPECT_TRUE(shows(page->clearButton()));
            parts.push_back(sceneRect(page->clearButton()));
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "part " << i << " " << show(parts[i]));
            EXPECT_TRUE(within(parts[i], pageRect));
            EXPECT_FALSE(overlap(parts[i], badge));
            EXPECT_FALSE(overlap(parts[i], sceneRect(bar)));
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(parts[i], parts[j])) << "with " << show(parts[j]);
        }
        return;
    }

    // the tall grid: whole columns with equal margins, under the tab row
    auto* grid = expanded->tall()->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(shows(grid));
    const QRectF viewport = grid->mapRectToScene(grid->viewport());
    const QRectF clip = sceneRect(grid);
    SCOPED_TRACE(testing::Message() << "viewport " << show(viewport));
    EXPECT_TRUE(within(viewport, panel));
    EXPECT_TRUE(within(clip, panel));
    EXPECT_GE(viewport.top(), sceneRect(bar).bottom());
    ASSERT_EQ(int(grid->tiles().size()), c.files);
    double left = panel.right();
    double right = panel.left();
    for (const ShelfItem* tile : grid->tiles()) {
        const QRectF r = sceneRect(tile);
        SCOPED_TRACE(testing::Message() << "tile " << show(r));
        EXPECT_GE(r.left(), viewport.left() - 1e-6);
        EXPECT_LE(r.right(), viewport.right() + 1e-6);
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    if (c.files >= 5) { // a whole row: its margins, measured to the panel, are equal
        EXPECT_NEAR(left - panel.left(), panel.right() - right, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(ShelfFit, ShelfFit, testing::ValuesIn(fitCases()), [](const auto& info) {
    std::string name = caseName(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
