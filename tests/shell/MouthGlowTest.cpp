#include "shell/MouthGlow.h"

#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/Porcelain.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Key = NotchMotion::Key;

ShellGeometry shell(double width, double height, double offsetX = 0, double bulge = 0)
{
    ShellGeometry g;
    g.width = width;
    g.height = height;
    g.offsetX = offsetX;
    g.bulgeDepth = bulge;
    return g;
}

TEST(MouthGlow, SitsUnderTheMouthAndNeverOutgrowsItsCap)
{
    struct Case
    {
        const char* name;
        double mouth;
        ShellGeometry g;
        std::optional<MouthGlow::Glow> want;
    };
    const Case cases[] = {
        {"shut", 0, shell(202, 32), std::nullopt},
        {"at_threshold", 0.002, shell(202, 32), std::nullopt},
        {"below_zero", -0.3, shell(202, 32), std::nullopt},
        {"nan", std::numeric_limits<double>::quiet_NaN(), shell(202, 32), std::nullopt},
        {"closed_shell_sized_by_the_shell", 0.5, shell(202, 32),
         MouthGlow::Glow{QRectF(320 - 101, 16, 202, 32), 0.03}},
        {"open_shell_capped", 1, shell(520, 152, 10, 8),
         MouthGlow::Glow{QRectF(330 - 120, 156 - 30, 240, 60), 0.06}},
        {"wide_shell_capped", 0.7, shell(900, 400),
         MouthGlow::Glow{QRectF(320 - 120, 400 - 30, 240, 60), 0.042}},
        {"overshoot_keeps_full_opacity", 1.4, shell(202, 32),
         MouthGlow::Glow{QRectF(320 - 101, 16, 202, 32), 0.06}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MouthGlow::Glow> got = MouthGlow::glow(c.mouth, c.g);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->rect, c.want->rect);
        EXPECT_NEAR(got->opacity, c.want->opacity, 1e-12);
    }
}

TEST(MouthGlow, PresentInClassicAndOutfitOnly)
{
    EXPECT_FALSE(MouthGlow::wanted(Porcelain::Looks{}));
    EXPECT_FALSE(MouthGlow::wanted(Porcelain::Looks{.on = true}));
    EXPECT_TRUE(MouthGlow::wanted(Porcelain::Looks{.classic = true}));
    EXPECT_TRUE(MouthGlow::wanted(Porcelain::Looks{.outfitStyle = true}));
}

TEST(MouthGlow, GlowsWhileTheMouthIsOpen)
{
    NotchMotion motion;
    NotchState state;
    QGraphicsScene scene(kNotchFrame);
    auto* glow = new MouthGlow(&motion, &state);
    scene.addItem(glow);
    auto render = [&] {
        QImage img(640, 384, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        scene.render(&p, kNotchFrame, kNotchFrame);
        return img;
    };
    EXPECT_FALSE(glow->shown());

    motion.jump(Key::mouth, 1);
    ASSERT_TRUE(glow->shown());
    const QRectF r = glow->shown()->rect;
    const QImage img = render();
    const QPoint centre = r.center().toPoint();
    EXPECT_NEAR(qAlpha(img.pixel(centre)), 0.06 * 255, 1.5);
    EXPECT_LT(qAlpha(img.pixel(centre + QPoint(int(r.width() / 4), 0))), qAlpha(img.pixel(centre)));
    EXPECT_EQ(qAlpha(img.pixel(r.topLeft().toPoint() + QPoint(1, 1))), 0); // clear corners
    EXPECT_EQ(qAlpha(img.pixel(centre.x(), int(r.bottom()) + 2)), 0);

    motion.jump(Key::mouth, 0);
    EXPECT_FALSE(glow->shown());
    EXPECT_EQ(qAlpha(render().pixel(centre)), 0);
}

} // namespace
