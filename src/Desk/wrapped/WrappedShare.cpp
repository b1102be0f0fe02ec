#include "Desk/wrapped/WrappedShare.h"

#include "Desk/wrapped/WrappedCard.h"
#include "base/Paths.h"
#include "base/SafeFile.h"
#include "pills/TovoPills.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace WrappedShare {

QImage render(const WeekStats& stats)
{
    const std::vector<WrappedRules::Slide> slides = WrappedRules::slides(stats);
    const QSizeF card = WrappedCard::size(slides);
    const QSize pixels(int(std::ceil((card.width() + 2 * kMargin) * kScale)),
                       int(std::ceil((card.height() + 2 * kMargin) * kScale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::black);
    QPainter p(&image);
    p.scale(kScale, kScale);
    WrappedCard::paint(&p, slides, QPointF(kMargin, kMargin));
    p.end();
    return image;
}

QString folder()
{
    return Paths::cacheDir() + QStringLiteral("/share");
}

std::optional<QString> write(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    const QString dir = folder();
    if (!Paths::ensureDir(dir))
        return std::nullopt;
    const QString path = dir + u'/' + kFileName;
    if (SafeFile::write(path, png, SafeFile::ownerOnly))
        return std::nullopt;
    return path;
}

void share(const WeekStats& stats, const std::function<void(const QString&)>& reveal)
{
    const std::optional<QString> path = write(render(stats));
    if (!path)
        return;
    const std::function<void(const QString&)>& show =
        reveal ? reveal : TovoPills::shared().actions.reveal;
    if (show)
        show(*path);
}

} // namespace WrappedShare
