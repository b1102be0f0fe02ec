#include "light/InteriorArt.h"

#include "light/AuraArt.h"
#include "light/InteriorLight.h"
#include "light/MeshGradient.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QRectF>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace InteriorArt {
namespace {

constexpr double kBreathX = 12.48; // 2.4 % of 520 pt
constexpr double kBreathY = 3.648; // 2.4 % of 152 pt
constexpr double kBreathScale = 0.02;
constexpr double kPeriodX = 10.3; // s
constexpr double kPeriodY = 12.9; // s
constexpr double kFadeDepth = 30; // pt below the notch
constexpr double kBegin = 0.001;  // s of layer time, so the phase follows the layer clock
constexpr int kSteps = 64;        // 65 keyframes a loop

// One loop of keyframes: value i is amplitude × sin(phase + i × 2π / 64).
double keyed(double amplitude, double period, double phase, double t)
{
    if (t < kBegin)
        return 0;
    const double local = std::fmod(t - kBegin, period) / period * kSteps;
    const int i = std::min(int(local), kSteps - 1);
    const auto value = [&](int k) {
        return amplitude * std::sin(phase + k * 2 * std::numbers::pi / kSteps);
    };
    return value(i) + (value(i + 1) - value(i)) * (local - i);
}

} // namespace

QImage render(const std::vector<Lab>& deep)
{
    QImage image = MeshGradient::render(InteriorLight::mesh(deep), QSize(bakeWidth, bakeHeight),
                                        MeshGradient::Output::linearFloat);
    if (image.isNull() || image.format() != QImage::Format_RGBA32FPx4_Premultiplied)
        return {};
    // over solid black: premultiplied colour stays, alpha becomes 1
    for (int y = 0; y < image.height(); ++y) {
        float* px = reinterpret_cast<float*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, px += 4)
            px[3] = 1;
    }
    return image;
}

std::optional<QImage> finish(const QImage& raw)
{
    if (raw.isNull())
        return std::nullopt;
    const QImage src = raw.convertToFormat(QImage::Format_RGBA32FPx4_Premultiplied);
    const int w = src.width();
    const int h = src.height();
    const int mx = int(std::lround(marginShare * w));
    const int my = int(std::lround(marginShare * h));
    QImage out(w + 2 * mx, h + 2 * my, QImage::Format_RGBA32FPx4_Premultiplied);
    if (src.isNull() || out.isNull())
        return std::nullopt;
    out.setColorSpace(raw.colorSpace().isValid() ? raw.colorSpace() : MeshGradient::linearP3());
    // every margin pixel repeats its nearest edge pixel: sides stretch their
    // edge row or column, corners their corner pixel
    for (int y = 0; y < out.height(); ++y) {
        const int sy = std::clamp(y - my, 0, h - 1);
        const float* in = reinterpret_cast<const float*>(src.constScanLine(sy));
        float* px = reinterpret_cast<float*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x, px += 4) {
            const float* s = in + 4 * std::clamp(x - mx, 0, w - 1);
            std::copy(s, s + 4, px);
        }
    }
    const std::optional<QImage> p3 = AuraArt::quantized(out);
    if (!p3 || p3->isNull())
        return std::nullopt;
    // the screen is sRGB: converted once here, never per frame
    QImage screen = p3->convertedToColorSpace(QColorSpace::SRgb);
    if (screen.isNull())
        return std::nullopt;
    return screen;
}

Breath breath(double seconds)
{
    const double m = (seconds - kBegin) * 2 * std::numbers::pi;
    return {
        .x = kBreathX * std::sin(m / kPeriodX),
        .y = kBreathY * std::sin(m / kPeriodY),
        .scale = 1 + kBreathScale * std::sin(m / kPeriodY + 1),
    };
}

Breath keyedBreath(double seconds)
{
    return {
        .x = keyed(kBreathX, kPeriodX, 0, seconds),
        .y = keyed(kBreathY, kPeriodY, 0, seconds),
        .scale = 1 + keyed(kBreathScale, kPeriodY, 1, seconds),
    };
}

QRectF placed(const QSizeF& size, const Breath& b)
{
    const QSizeF grown = size * (1 + 2 * marginShare) * b.scale;
    const QPointF centre(size.width() / 2 + b.x, size.height() / 2 + b.y);
    return {centre - QPointF(grown.width() / 2, grown.height() / 2), grown};
}

QSizeF breathReach(const QSizeF& size)
{
    const QSizeF grown = size * (1 + 2 * marginShare);
    return {grown.width() * kBreathScale * 0.5 + kBreathX,
            grown.height() * kBreathScale * 0.5 + kBreathY};
}

TopFade topFade(double notchH, double height)
{
    if (height <= 0)
        return {};
    return {
        .clearTo = std::clamp(notchH / height, 0.0, 1.0),
        .opaqueFrom = std::clamp((notchH + kFadeDepth) / height, 0.0, 1.0),
    };
}

Store& Store::shared()
{
    static Store* store = new Store({}, QCoreApplication::instance());
    return *store;
}

Store::Store(Baker baker, QObject* parent)
    : QObject(parent)
    , m_baker(std::move(baker))
{
    if (!m_baker.render)
        m_baker.render = &InteriorArt::render;
    if (!m_baker.finish)
        m_baker.finish = &InteriorArt::finish;
}

void Store::request(const Palette& palette, Done done)
{
    const PaletteSpec& spec = palette.spec;
    if (const std::optional<QImage> hit = image(spec)) {
        if (done)
            done(*hit);
        return;
    }
    for (Waiting& w : m_waiting) {
        if (w.spec == spec) {
            if (done)
                w.done.push_back(std::move(done));
            return;
        }
    }
    Waiting w{spec, {}};
    if (done)
        w.done.push_back(std::move(done));
    m_waiting.push_back(std::move(w));
    // the mesh renders here; only the margin and rounding leave the GUI thread
    const QImage raw = m_baker.render({spec.deep.begin(), spec.deep.end()});
    QtConcurrent::run([finish = m_baker.finish, raw]() -> std::optional<QImage> {
        if (raw.isNull())
            return std::nullopt;
        return finish(raw);
    }).then(this, [this, spec](const std::optional<QImage>& image) { finished(spec, image); });
}

void Store::finished(const PaletteSpec& spec, const std::optional<QImage>& image)
{
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const Waiting& w) { return w.spec == spec; });
    if (it == m_waiting.end())
        return;
    const std::vector<Done> done = std::move(it->done);
    m_waiting.erase(it);
    if (!image || image->isNull())
        return; // a later request bakes again
    if (int(m_images.size()) >= capacity)
        m_images.erase(m_images.begin());
    m_images.push_back({spec, *image});
    ++m_version;
    emit versionChanged();
    for (const Done& d : done)
        d(*image);
}

std::optional<QImage> Store::image(const PaletteSpec& spec) const
{
    for (const Entry& e : m_images) {
        if (e.spec == spec)
            return e.img;
    }
    return std::nullopt;
}

bool Store::baking(const PaletteSpec& spec) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [&](const Waiting& w) { return w.spec == spec; });
}

} // namespace InteriorArt

namespace NoiseTile {

QImage image()
{
    constexpr int side = 64;
    QImage tile(side, side, QImage::Format_Grayscale8);
    if (tile.isNull())
        return {};
    SplitMix noise{0x5EED};
    for (int y = 0; y < side; ++y) {
        uchar* row = tile.scanLine(y);
        for (int x = 0; x < side; ++x)
            row[x] = uchar(126 + noise.next() % 5);
    }
    tile.setDevicePixelRatio(2); // shown at 32 × 32 pt
    return tile;
}

} // namespace NoiseTile
