#include "settingswindow/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace AppIcon {
namespace {

QSvgRenderer& renderer()
{
    static QSvgRenderer svg{QString::fromLatin1(path)};
    return svg;
}

} // namespace

bool valid()
{
    return renderer().isValid();
}

void paint(QPainter* painter, const QRectF& rect)
{
    if (valid())
        renderer().render(painter, rect);
}

QIcon icon()
{
    static const QIcon drawn = [] {
        QIcon out;
        for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, QRectF(0, 0, side, side));
            p.end();
            out.addPixmap(pixmap);
        }
        return out;
    }();
    return drawn;
}

} // namespace AppIcon
