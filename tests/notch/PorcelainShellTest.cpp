#include "notch/PorcelainShell.h"

#include "ui/Porcelain.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QSizeF kNotch(200, 32);

ShellGeometry open(double height)
{
    ShellGeometry g;
    g.width = 520;
    g.height = height;
    g.topRadius = 6;
    g.bottomRadius = 24;
    return g;
}

QImage render(const ShellGeometry& g)
{
    PorcelainShell shell;
    shell.setNotch(kNotch);
    shell.setShellGeometry(g);
    QImage img(640, 384, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    shell.paint(&p, nullptr);
    return img;
}

bool ivory(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) > 230 && qGreen(c) > 225 && qBlue(c) > 220;
}

TEST(PorcelainShell, NoBodyUntilTheShellGrowsPastTheNotch)
{
    EXPECT_EQ(PorcelainShell::reveal(open(32), kNotch), 0);
    EXPECT_EQ(PorcelainShell::reveal(open(20), kNotch), 0); // shorter: clamped
    EXPECT_LE(PorcelainShell::reveal(open(32.1), kNotch), 0.001);
    EXPECT_EQ(PorcelainShell::reveal(open(46), kNotch), 1);

    const QImage closed = render(open(32.1));
    EXPECT_EQ(qAlpha(closed.pixel(320, 100)), 0); // nothing below the cut
    EXPECT_EQ(closed.pixel(320, 10), qRgb(0, 0, 0));
}

TEST(PorcelainShell, OpenBodyHangsFromTheTopAtEightyFivePercent)
{
    const QImage img = render(open(152));
    // 152 pt tall scaled to 129.2 about the top edge; 520 wide to 442 about x 320.
    EXPECT_TRUE(ivory(img.pixel(320, 120)));
    EXPECT_FALSE(ivory(img.pixel(320, 140)));
    EXPECT_TRUE(ivory(img.pixel(320 - 210, 60)));
    EXPECT_FALSE(ivory(img.pixel(320 - 230, 60)));
    // The camera housing stays black, 204 pt wide when open.
    EXPECT_EQ(img.pixel(320 - 90, 16), qRgb(0, 0, 0));
    EXPECT_TRUE(ivory(img.pixel(320 - 106, 16)));
}

} // namespace
