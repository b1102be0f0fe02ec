#include "light/Ambience.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "light/PaletteEngine.h"
#include "ui/TokenAnimation.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kCacheSize = 64;

void tokenAnimation(QObject* context, const MT::Anim& token, std::function<void(double)> progress,
                    std::function<void()> done)
{
    auto* anim = new TokenAnimation(MT::anim(token), 0, context);
    QObject::connect(anim, &TokenAnimation::valueChanged, context, std::move(progress));
    QObject::connect(anim, &QAbstractAnimation::finished, context, std::move(done));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void threadPool(QObject* context, std::function<PaletteSpec()> work,
                std::function<void(const PaletteSpec&)> done)
{
    QtConcurrent::run(std::move(work)).then(context, std::move(done));
}

} // namespace

Ambience::Ambience(QObject* parent)
    : Ambience(&tokenAnimation, &threadPool, parent)
{}

Ambience::Ambience(Animator animator, Executor executor, QObject* parent)
    : QObject(parent)
    , m_animator(std::move(animator))
    , m_executor(std::move(executor))
    , m_bloomAt(Clock::sinceReferenceDate())
{}

Ambience::Animator Ambience::immediateAnimator()
{
    return [](QObject*, const MT::Anim&, std::function<void(double)> progress,
              std::function<void()> done) {
        progress(1);
        done();
    };
}

Ambience::Executor Ambience::immediateExecutor()
{
    return [](QObject*, std::function<PaletteSpec()> work,
              std::function<void(const PaletteSpec&)> done) { done(work()); };
}

void Ambience::ingest(const QImage& image, const QString& key)
{
    const int token = ++m_token;
    if (!key.isEmpty()) {
        if (const auto hit = m_cache.constFind(key); hit != m_cache.constEnd()) {
            publish(Palette(*hit), key);
            return;
        }
        if (!image.isNull()) {
            m_executor(
                this, [image, key] { return PaletteEngine::extract(image, key); },
                [this, key, token](const PaletteSpec& spec) { finish(spec, key, token); });
            return;
        }
    }
    publish(Palette::neutral(), key);
}

void Ambience::finish(const PaletteSpec& spec, const QString& key, int token)
{
    if (!m_cache.contains(key)) {
        m_cache.insert(key, spec);
        m_order.append(key);
        if (m_order.size() > kCacheSize)
            m_cache.remove(m_order.takeFirst());
    }
    if (token != m_token)
        return;
    publish(Palette(spec), key);
}

void Ambience::publish(const Palette& palette, const QString& key)
{
    setKey(key);
    if (palette == m_palette)
        return;
    if (MT::reduceMotion()) {
        // the views crossfade to the new palette
        setPrevious(m_palette);
        setBloomTo(std::nullopt);
        setBloom(0);
        setPalette(palette);
    } else if (m_bloomTo) {
        setBloomTo(palette);
        setPalette(palette);
        runBloom();
    } else {
        setPrevious(m_palette);
        setBloomTo(palette);
        setBloom(0);
        m_bloomAt = Clock::sinceReferenceDate();
        setPalette(palette);
        setBloomStarts(m_bloomStarts + 1);
        runBloom();
    }
    Log::line("[palette]",
              QStringLiteral("%1 mono=%2 accent L%3 C%4")
                  .arg(key, palette.isMono ? QStringLiteral("true") : QStringLiteral("false"),
                       QString::asprintf("%.2f", palette.spec.accent.L),
                       QString::asprintf("%.3f", palette.spec.accent.chroma())));
}

void Ambience::runBloom()
{
    const int run = ++m_bloomRun;
    const double from = m_bloom;
    const double to = m_bloom == 1 ? 0.9999 : 1;
    m_animator(
        this, MT::inkBloom,
        [this, run, from, to](double v) {
            if (run == m_bloomRun)
                setBloom(from + (to - from) * v);
        },
        [this, run] {
            if (run != m_bloomRun)
                return;
            setPrevious(m_palette);
            setBloomTo(std::nullopt);
            setBloom(0);
        });
}

void Ambience::setPalette(const Palette& palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    emit paletteChanged();
    emit changed();
}

void Ambience::setPrevious(const Palette& palette)
{
    if (palette == m_previous)
        return;
    m_previous = palette;
    emit previousChanged();
    emit changed();
}

void Ambience::setKey(const QString& key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit keyChanged();
    emit changed();
}

void Ambience::setBloomTo(const std::optional<Palette>& palette)
{
    if (palette == m_bloomTo)
        return;
    m_bloomTo = palette;
    emit bloomToChanged();
    emit changed();
}

void Ambience::setBloom(double bloom)
{
    if (bloom == m_bloom)
        return;
    m_bloom = bloom;
    emit bloomChanged();
    emit changed();
}

void Ambience::setBloomStarts(int starts)
{
    if (starts == m_bloomStarts)
        return;
    m_bloomStarts = starts;
    emit bloomStartsChanged();
    emit changed();
}
