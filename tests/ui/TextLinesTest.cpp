#include "ui/TextLines.h"

#include "ui/Font.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TextPaint
{
    double scale = 1; // the painter's, as a reveal scales a card
    double ratio = 1; // device pixels a point
    double opacity = 1;
    // the painters of the scene and its caches leave it to the text
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
};

QImage paintedText(const TextPaint& how, const std::function<void(QPainter&)>& draw)
{
    QImage image(int(420 * how.ratio), int(90 * how.ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(how.ratio);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setLayoutDirection(how.direction);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(12.3, 0);
    p.scale(how.scale, how.scale);
    p.setOpacity(how.opacity);
    p.setPen(QColor(255, 255, 255, 166));
    draw(p);
    return image;
}

TEST(TextLines, DrawTheSamePixelsAsTheRectanglesTextAndKeepThem)
{
    const QFont fonts[] = {Font::ui(28, Font::Weight::semibold),
                           Font::ui(13, Font::Weight::regular), Font::ui(13, Font::Weight::medium),
                           Font::ui(11, Font::Weight::medium)};
    const int flags[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                         Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop,
                         Qt::AlignHCenter | Qt::AlignBottom};
    // a roomy rectangle, one the line runs out of, and one at a fraction of a point
    const QRectF rects[] = {{10, 10, 380, 60}, {20, 30, 60, 17}, {8.3, 12.6, 240.4, 33.2}};
    const TextPaint paints[] = {{}, {0.95, 1, 1}, {1, 2, 0.65}, {0.97, 2, 1, Qt::LeftToRight}};
    for (const QFont& font : fonts)
        ASSERT_GT(font.pixelSize(), 0) << "the interface's sizes are pixels: the lines are kept";
    for (const QString& text :
         {QStringLiteral("No meeting coming up"), QStringLiteral("10:00"), QStringLiteral("Today")})
        for (const QFont& font : fonts)
            for (int f : flags)
                for (const QRectF& r : rects)
                    for (const TextPaint& how : paints) {
                        SCOPED_TRACE(text.toStdString() + " " + std::to_string(font.pixelSize()) +
                                     "px flags " + std::to_string(f) + " at " +
                                     std::to_string(r.width()) + " scale " +
                                     std::to_string(how.scale) + " ratio " +
                                     std::to_string(how.ratio));
                        const auto draw = [&](bool kept) {
                            return paintedText(how, [&](QPainter& p) {
                                p.setFont(font);
                                if (kept) {
                                    EXPECT_TRUE(TextLines::keeps(&p, text, f));
                                }
                                for (int twice = 0; twice < 2;
                                     ++twice) // the second from what is kept
                                    if (kept)
                                        TextLines::draw(&p, r, f, text);
                                    else
                                        p.drawText(r, f, text);
                            });
                        };
                        ASSERT_EQ(draw(true), draw(false));
                    }
}

TEST(TextLines, DrawTheSamePixelsAsTheTextAtABaseline)
{
    const QFont fonts[] = {Font::ui(28, Font::Weight::semibold),
                           Font::ui(13, Font::Weight::regular), Font::ui(11, Font::Weight::medium)};
    const QPointF baselines[] = {{10, 40}, {8.3, 33.6}};
    const TextPaint paints[] = {{}, {0.95, 1, 1}, {1, 2, 0.65, Qt::LeftToRight}};
    for (const QString& text :
         {QStringLiteral("No meeting coming up"), QStringLiteral("10:00"), QStringLiteral("T")})
        for (const QFont& font : fonts)
            for (const QPointF& at : baselines)
                for (const TextPaint& how : paints) {
                    SCOPED_TRACE(text.toStdString() + " " + std::to_string(font.pixelSize()) +
                                 "px at " + std::to_string(at.x()) + " scale " +
                                 std::to_string(how.scale) + " ratio " + std::to_string(how.ratio));
                    const auto draw = [&](bool kept) {
                        return paintedText(how, [&](QPainter& p) {
                            p.setFont(font);
                            if (kept) {
                                EXPECT_TRUE(TextLines::keeps(&p, text, 0));
                                TextLines::draw(&p, at, text);
                            } else {
                                p.drawText(at, text);
                            }
                        });
                    };
                    ASSERT_EQ(draw(true), draw(false));
                }
}

TEST(TextLines, LeavesWhatIsNotOnePlainLineToThePainter)
{
    const QFont font = Font::ui(13, Font::Weight::regular);
    struct Case
    {
        QString text;
        int flags = Qt::AlignLeft;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    };
    for (const Case& c :
         {Case{QStringLiteral("two\nlines")},
          Case{QStringLiteral("a long line that wraps"), Qt::AlignLeft | Qt::TextWordWrap},
          Case{QStringLiteral("שלום")},
          Case{QStringLiteral("Today"), Qt::AlignLeft, Qt::RightToLeft}}) {
        const QString& text = c.text;
        const int flags = c.flags;
        SCOPED_TRACE(text.toStdString());
        const QRectF r(10, 10, 60, 60);
        const auto draw = [&](bool kept) {
            return paintedText({.direction = c.direction}, [&](QPainter& p) {
                p.setFont(font);
                if (kept) {
                    EXPECT_FALSE(TextLines::keeps(&p, text, flags));
                    TextLines::draw(&p, r, flags, text);
                } else {
                    p.drawText(r, flags, text);
                }
            });
        };
        EXPECT_EQ(draw(true), draw(false));
    }
}

} // namespace
