// HEIF photos, which Qt cannot read, come through libheif's module, loaded
// only when a picture needs it.
#include "shelf/ShelfImage.h"

#include "support/ModuleProbe.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <memory>

namespace {

// A lossy HEIC of `width` x `height` in one colour, written by libheif itself.
bool writeHeifFixture(const QString& path, int width, int height, QColor colour)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
            .code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder,
                                                                           heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    heif_image* rawImage = nullptr;
    if (heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &rawImage)
            .code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8).code !=
        heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = plane + y * stride + x * 3;
            pixel[0] = uint8_t(colour.red());
            pixel[1] = uint8_t(colour.green());
            pixel[2] = uint8_t(colour.blue());
        }
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr)
            .code != heif_error_Ok)
        return false;
    return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code ==
           heif_error_Ok;
}

TEST(ShelfImage, AHeifPhotoLoadsThroughItsModuleOnlyWhenQtCannotReadIt)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("plain.png"));
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(Qt::green);
    ASSERT_TRUE(plain.save(png));
    const QString heic = dir.filePath(QStringLiteral("photo.HEIC"));
    const QColor orange(230, 120, 30);
    ASSERT_TRUE(writeHeifFixture(heic, 96, 64, orange));

    ASSERT_TRUE(ShelfImage::load(png));
    EXPECT_FALSE(moduleMapped("heif"));
    {
        const ModulesAbsent absent;
        EXPECT_EQ(ShelfImage::load(heic), std::nullopt);
    }
    EXPECT_FALSE(moduleMapped("heif"));

    const std::optional<QImage> photo = ShelfImage::load(heic);
    EXPECT_TRUE(moduleMapped("heif"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(96, 64));
    const QColor middle = photo->pixelColor(48, 32);
    // lossy, and through YCbCr and back
    EXPECT_LE(std::abs(middle.red() - orange.red()), 12);
    EXPECT_LE(std::abs(middle.green() - orange.green()), 12);
    EXPECT_LE(std::abs(middle.blue() - orange.blue()), 12);
}

} // namespace
