// Every symbol the tiles, pills, bands and short cards draw must come out as a
// picture: a theme icon or a drawn stand-in, never the grey dot a name
// unknown to ui/Symbols falls back to.
#include "cards/AlertRules.h"
#include "cards/AllRules.h"
#include "cards/ShortRules.h"
#include "cards/SourceSymbols.h"
#include "cards/ToolsCard.h"
#include "cards/views/AllCard.h"
#include "ui/Symbols.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QImage drawnSymbol(const QString& symbol)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Symbols::paint(&p, symbol, QRectF(0, 0, 24, 24).translated(12, 12), Qt::white);
    p.end();
    return image;
}

// The names the product's own lists hand to the symbol painter.
QSet<QString> listedSymbols()
{
    QSet<QString> names;
    for (const ToolsCard::Tool& t : ToolsCard::all())
        names << t.icon;
    for (const AllRules::Group& g :
         AllRules::groups({.callLive = true, .tovoOn = true, .tovoRow = true, .claudeCode = true}))
        for (const QString& item : g.items)
            names << AllTiles::symbol(item);
    for (ShortMoment m : {ShortMoment::call, ShortMoment::timer})
        for (bool held : {false, true})
            for (const ShortRules::Button& b : ShortRules::buttons(m, held))
                names << b.symbol;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (const PillContent& c : std::initializer_list<PillContent>{
             ReplyDTO{}, MeetingPill{}, LeadDTO{}, SitePill{}, LensPill{}})
        names << AlertRules::face(c, false, now).symbol;
    names.remove(QString());
    return names;
}

// Every name the sources can pass as a symbol must come out as a picture. The
// names are read from the sources, so a new call site is checked the day it
// is written; the product's own lists must all be among them, or the reading
// has gone blind.
TEST(SymbolsCover, EveryDrawnSymbolIsAPictureNotTheDot)
{
    const QString sources = SourceSymbols::sourceDir();
    ASSERT_FALSE(sources.isEmpty()) << "the build writes source-dir.txt beside the test";
    const QMap<QString, QStringList> found = SourceSymbols::scan(sources);
    const QSet<QString> listed = listedSymbols();
    // the lists this test reads must not come back empty
    ASSERT_GE(listed.size(), 25);
    for (const QString& name : listed)
        EXPECT_TRUE(found.contains(name)) << name.toStdString() << " is listed but not read";

    const QImage dot = drawnSymbol(QStringLiteral("no.such.symbol"));
    QSet<QString> names = listed;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        names << it.key();
    for (const QString& name : names) {
        const QString where = found.value(name).value(0, QStringLiteral("a product list"));
        SCOPED_TRACE((name + QStringLiteral(" from ") + where).toStdString());
        EXPECT_TRUE(Symbols::inTheme(name) || Symbols::hasFallback(name));
        EXPECT_TRUE(drawnSymbol(name) != dot);
    }
}

// Near white on every channel: the symbol's ink, not a bright tile.
bool isWhite(QRgb c)
{
    return std::min({qRed(c), qGreen(c), qBlue(c)}) > 225;
}

// White pixels of a symbol's box farther from its centre than the fallback dot
// reaches (a fifth of the box, with room for antialiasing).
int pastTheDot(const QImage& image, const QRectF& glyph, double scale)
{
    const QPointF c = glyph.center() * scale;
    const double reach = glyph.width() * 0.25 * scale;
    const QRect box = QRectF(glyph.topLeft() * scale, glyph.size() * scale).toAlignedRect();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > reach && isWhite(image.pixel(x, y)))
                ++n;
    return n;
}

TEST(SymbolsCover, AllCardTilesShowPicturesNotDots)
{
    constexpr double scale = 2;
    for (bool call : {false, true}) {
        SCOPED_TRACE(call);
        QGraphicsScene scene;
        auto* card = new AllCard({.callLive = [call] { return call; },
                                  .tovoOn = [] { return true; },
                                  .tovoRow = [] { return true; }},
                                 {464, 100});
        scene.addItem(card);
        const QRectF r = card->sceneBoundingRect();
        QImage image((r.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        scene.render(&p, QRectF(0, 0, image.width(), image.height()), r);
        p.end();
        ASSERT_FALSE(card->layout().tiles.empty());
        for (const auto& [item, box] : card->layout().tiles) {
            SCOPED_TRACE(item.toStdString());
            // where IconTile puts the white symbol: 0.46 of the tile, centred
            const QRectF tile(box.center().x() - AllCard::tileIcon / 2, box.top(),
                              AllCard::tileIcon, AllCard::tileIcon);
            const double g = 0.46 * AllCard::tileIcon;
            const QRectF glyph(tile.center().x() - g / 2, tile.center().y() - g / 2, g, g);
            EXPECT_GT(pastTheDot(image, glyph.translated(-r.topLeft()), scale), 8);
        }
    }
}

} // namespace
