#include "settingswindow/AppIcon.h"

#include "base/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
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

bool writeThemeIcons(const QString& hicolor, const QString& name)
{
    QFile svg(QString::fromLatin1(path));
    if (!valid() || !svg.open(QIODevice::ReadOnly))
        return false;
    const QString scalable = hicolor + QStringLiteral("/scalable/apps");
    const QByteArray drawing = svg.readAll();
    if (svg.error() != QFileDevice::NoError || !QDir().mkpath(scalable) ||
        SafeFile::write(scalable + u'/' + name + QStringLiteral(".svg"), drawing))
        return false;
    for (const int side : themeSizes) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(&p, QRectF(0, 0, side, side));
        p.end();
        const QString dir = hicolor + QStringLiteral("/%1x%1/apps").arg(side);
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") ||
            !QDir().mkpath(dir) || SafeFile::write(dir + u'/' + name + QStringLiteral(".png"), png))
            return false;
    }
    return true;
}

} // namespace AppIcon
